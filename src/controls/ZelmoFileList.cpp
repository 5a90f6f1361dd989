/*
 * Selects rows of a file list, moves through them and deletes their files. Moves made by the
 * program end in SelectItem(int), which fires OnChange itself, while Change reports a new row by
 * comparing ItemIndex with LastSel. WndProc hands released keys and mouse movement to KeyUp and
 * MouseMove. ItemIndex is -1 when no row is focused, so that value and an empty list are checked
 * before a row is read.
 */
#include "controls/ZelmoFileList.h"
#include <windowsx.h>
#include "io/Files.h"
#include "log/MessageBoxes.h"
#include "log/TextHelpers.h"
#include "ui/Exceptions.h"

namespace {
// Equal but for the case of the letters A-Z.
bool SameNameAscii(const std::wstring& a, const std::wstring& b)
{
    return LowerAsciiLetters(a) == LowerAsciiLetters(b);
}

std::wstring FileNamePart(const std::wstring& path)
{
    // Cuts after the last separator: C:\Data\a.txt and C:a.txt both give a.txt.
    const size_t last = path.find_last_of(L"\\/:");
    return last == std::wstring::npos ? path : path.substr(last + 1);
}
}  // namespace

TZelmoFileList::TZelmoFileList(TComponent* AOwner) : TFileListBox(AOwner)
{
    SetHint(L"Press the \"Delete\" key to delete the selected file from disk.");
}

void TZelmoFileList::SelectItem(int ItemPos)
{
    Assert(ItemPos >= 0, L"Assertion failure");
    Assert(ItemPos < Count(), L"TZelmoFileList.SelectItem ItemPos< Count");
    DeselectAll();
    SetSelected(ItemPos, true);
    FocusRow(ItemPos);
    // Not the list's Change: the row recorded there stays, as after a program's selection.
    if (OnChange) OnChange(this);
}

void TZelmoFileList::SelectItem(const std::wstring& ItemName)
{
    if (Count() == 0) return;
    const std::wstring name = FileNamePart(ItemName);
    // The row is focused already, so OnChange does not fire again.
    if (SameNameAscii(SelectedItem(), name)) return;
    for (int i = 0; i < Count(); ++i) {
        if (SameNameAscii(Items()[static_cast<size_t>(i)], name)) {
            SelectItem(i);
            return;
        }
    }
}

void TZelmoFileList::SelectFirstItem()
{
    if (Count() > 0) SelectItem(0);
}

void TZelmoFileList::SelectItemClick(int ItemPos)
{
    if (Count() == 0) return;
    SelectItem(ItemPos);
    Click();
}

void TZelmoFileList::SimulateClickCurItem()
{
    if (ItemIndex() >= 0) Click();
}

void TZelmoFileList::SimulateClickCurItemForce()
{
    if (Count() == 0) return;
    if (SelCount() == 0) SelectFirstItem();
    Click();
}

std::wstring TZelmoFileList::SelectedItem() const
{
    const int index = ItemIndex();
    return index >= 0 && index < Count() ? Items()[static_cast<size_t>(index)] : std::wstring();
}

void TZelmoFileList::InvertSelection()
{
    for (int i = 0; i < Count(); ++i) SetSelected(i, !Selected(i));
}

void TZelmoFileList::DeselectAll()
{
    for (int i = 0; i < Count(); ++i) SetSelected(i, false);
}

void TZelmoFileList::RaiseChangeEx(int current, int previous)
{
    // The handler gets references to these copies, so what it writes to them changes nothing in
    // the list.
    if (OnChangeEx) OnChangeEx(this, current, previous);
}

bool TZelmoFileList::MoveSelectionUp()
{
    const int old = ItemIndex();
    if (Count() == 0 || old < 1) return false;
    SelectItem(old - 1);
    RaiseChangeEx(ItemIndex(), old);
    return true;
}

bool TZelmoFileList::MoveSelectionDwn()
{
    const int old = ItemIndex();
    // With no row focused old is -1, so the first move down goes to row 0; in a list of 3 rows,
    // old 2 is the end.
    if (Count() == 0 || old >= Count() - 1) return false;
    SelectItem(old + 1);
    RaiseChangeEx(ItemIndex(), old);
    return true;
}

void TZelmoFileList::Change()
{
    // Comes before the base class's Change, while LastSel still holds the previous row.
    if (Count() > 0 && ItemIndex() != LastSel()) RaiseChangeEx(ItemIndex(), LastSel());
    TFileListBox::Change();
}

void TZelmoFileList::ReadFileNames()
{
    // Kept by name, since the file may stand at another row once the folder has been read again.
    const std::wstring selected = SelectedItem();
    TFileListBox::ReadFileNames();
    SelectItem(selected);
}

void TZelmoFileList::SelectClamped(int index)
{
    // After the last of 5 rows is removed, index 4 becomes 3; in an empty list it becomes -1 and
    // nothing is selected.
    if (index >= Count()) index = Count() - 1;
    if (index >= 0) SelectItem(index);
}

void TZelmoFileList::DeleteCurrentFile()
{
    if (Count() == 0) return;
    // Path and row are both taken before OnBeforeDelete, so a handler that moves the selection
    // does not change which file is deleted.
    const std::wstring path = FileName();
    if (!FileExistsMsg(path)) return;
    const int index = ItemIndex();
    if (OnBeforeDelete) OnBeforeDelete(this);
    const TShellDeleteOutcome outcome = ShellDeleteOutcome(path, true, DelShowConfirm, false);
    // The user's own "No" to the confirmation needs no warning; a failure of the shell does.
    const bool declined = outcome == TShellDeleteOutcome::Aborted && DelShowConfirm;
    if (outcome != TShellDeleteOutcome::Deleted && !declined) ShowWarning(L"File not deleted.\r\n" + path);
    // The row goes only with its file, so the list never shows a file as gone that is still
    // on disk.
    if (!FileExists(path)) RemoveItems({index});
    SelectClamped(index);
    // Fires after a declined or failed deletion too.
    if (OnAfterDelete) OnAfterDelete(this);
}

void TZelmoFileList::DeleteSelectedAndFocus()
{
    if (Count() == 0) return;
    const int index = ItemIndex();
    DeleteSelected();
    SelectClamped(index);
}

void TZelmoFileList::KeyUp(WORD Key)
{
    if (Key == VK_DELETE && DelDeletesFile) DeleteCurrentFile();
}

void TZelmoFileList::MouseMove(int X, int Y)
{
    if (!HintItemAuto || !HintsShown() || Count() == 0 || !HandleAllocated()) return;
    // The low word of the answer is the nearest row, and the high word is 1 when the point lies
    // outside the client area, so both are checked.
    const LRESULT hit = ::SendMessageW(HandleIfAllocated(), LB_ITEMFROMPOINT, 0, MAKELPARAM(X, Y));
    const int row = LOWORD(hit);
    const bool overRow = HIWORD(hit) == 0 && row < Count();
    if (overRow) {
        const std::wstring& text = Items()[static_cast<size_t>(row)];
        if (text != Hint()) {
            SetHint(text);
            // The tip up now shows the old text: down with it, so the new one comes up.
            CancelHint();
        }
    } else if (!Hint().empty()) {
        CancelHint();
    }
}

void TZelmoFileList::WndProc(TMessage& msg)
{
    if (msg.Msg == WM_KEYUP) KeyUp(static_cast<WORD>(msg.WParam));
    TFileListBox::WndProc(msg);
    // These macros keep the sign, as coordinates can be negative while the mouse is captured.
    if (msg.Msg == WM_MOUSEMOVE) MouseMove(GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam));
}
