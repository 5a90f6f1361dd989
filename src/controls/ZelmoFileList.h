#pragma once
// The file list box with selection helpers, a change event that reports the previous and the
// new row, deletion of the focused file with the Delete key, and a hint that follows the row
// under the mouse.
#include <functional>
#include <string>
#include "ui/FileListBox.h"

// The focused row changed from PreviousItem to CurrentItem (-1 for none).
using TOnSelChanged = std::function<void(TObject* Sender, int& CurrentItem, int& PreviousItem)>;

class TZelmoFileList : public TFileListBox {
public:
    explicit TZelmoFileList(TComponent* AOwner);

    // The Delete key deletes the focused file from disk; the user is asked first.
    bool DelDeletesFile = true;
    bool DelShowConfirm = true;
    TNotifyEvent OnBeforeDelete;
    TNotifyEvent OnAfterDelete;
    // The hint shows the name of the row under the mouse.
    bool HintItemAuto = true;
    TOnSelChanged OnChangeEx;

    // Selects exactly that row, focuses it and fires OnChange. A position outside the rows
    // fails an assertion.
    void SelectItem(int ItemPos);
    // The row of that file name (a full path may be given; letters A-Z in either case); nothing
    // when it is selected already or not listed.
    void SelectItem(const std::wstring& ItemName);
    void SelectFirstItem();
    // SelectItem, then the click handling, as if the user had clicked the row.
    void SelectItemClick(int ItemPos);
    void SimulateClickCurItem();
    // Selects the first row when none is, then the click handling.
    void SimulateClickCurItemForce();
    // The text of the focused row; empty when none is.
    std::wstring SelectedItem() const;
    int SelectionCount() const { return SelCount(); }
    void InvertSelection();
    void DeselectAll();
    // One row up or down; false at the end, or for an empty list.
    bool MoveSelectionUp();
    bool MoveSelectionDwn();
    // Deletes the focused file to the recycle bin and, when it is gone, its row.
    void DeleteCurrentFile();
    // Removes the selected rows from the list only, and selects the row that takes the
    // focused one's place.
    void DeleteSelectedAndFocus();

    void WndProc(TMessage& msg) override;

protected:
    void Change() override;
    // Keeps the selected file selected when it is still listed.
    void ReadFileNames() override;
    virtual void KeyUp(WORD Key);
    virtual void MouseMove(int X, int Y);

private:
    void RaiseChangeEx(int current, int previous);
    void SelectClamped(int index);
};
