#pragma once
// The system's list box as the file and folder lists use it: the rows the program gives, in
// that order, and one selected row or none; or, with MultiSelect, any number of selected rows
// and one focused row.
#include <string>
#include <vector>
#include "ui/WinControl.h"

class TCustomListBox : public TWinControl {
public:
    // The selected row, -1 for none: the window's, once it exists. With MultiSelect the focused
    // row (the one with the focus rectangle), selected or not.
    int ItemIndex() const;

    // Several rows selected at once, by Shift and Ctrl with the mouse and keys. Windows fixes
    // it when it makes the window, so a change makes the window again. Before the window
    // exists, the selection is one row as without it.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    bool Selected(int index) const;
    // Without MultiSelect, selecting a row drops the other's selection, and unselecting the
    // selected row leaves none. No event is fired.
    void SetSelected(int index, bool on);
    int SelCount() const;

protected:
    explicit TCustomListBox(TComponent* AOwner);
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

    // Shows `rows` (kept for a window made later) with the row `selected` selected, -1 for none.
    void ShowRows(std::vector<std::wstring> rows, int selected);
    void ShowSelection(int index);
    // Makes `index` the focused row, without any event; without MultiSelect it is then the
    // selected row.
    void FocusRow(int index);
    // Takes the selection the user made in the window; true when it differs from the last known.
    bool TakeSelection();
    // Removes the rows at `indexes` (each once, in any order).
    void RemoveRows(std::vector<int> indexes);

private:
    void FillWindow();
    int RowCount() const { return static_cast<int>(rows_.size()); }

    std::vector<std::wstring> rows_;
    int selected_ = -1;
    bool multiSelect_ = false;
};
