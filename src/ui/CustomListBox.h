#pragma once
// The system's list box as the file and folder lists use it: the rows the program gives, in
// that order, and one selected row or none.
#include <string>
#include <vector>
#include "ui/WinControl.h"

class TCustomListBox : public TWinControl {
public:
    // The selected row, -1 for none: the window's, once it exists.
    int ItemIndex() const;

protected:
    explicit TCustomListBox(TComponent* AOwner);
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

    // Shows `rows` (kept for a window made later) with the row `selected` selected, -1 for none.
    void ShowRows(std::vector<std::wstring> rows, int selected);
    void ShowSelection(int index);
    // Takes the selection the user made in the window; true when it differs from the last known.
    bool TakeSelection();

private:
    void FillWindow();

    std::vector<std::wstring> rows_;
    int selected_ = -1;
};
