// The file list over a real scratch folder: its selection helpers, the change events, the
// Delete key with the shell's answers recorded through the seam, and the hint that follows
// the mouse.
#include <gtest/gtest.h>
#include <windows.h>
#include <utility>
#include <vector>
#include "controls/ZelmoFileList.h"
#include "support/ModalRecorder.h"
#include "support/TestFiles.h"
#include "ui/Exceptions.h"
#include "ui/UiFixture.h"

namespace {
using Names = std::vector<std::wstring>;

// Runs a file list control on a shown form against four one-byte files, a.txt to d.txt, in a
// scratch folder. Set-up writes the files, points the list at the folder and hooks its change
// events, which then fill two vectors that a test compares with an exact sequence. Mouse picks,
// mouse moves and the Delete key arrive as window messages, while other selections call the
// control directly. The derived fixture adds a lambda in place of the shell's file operation, so a
// test chooses the answer and sees the flags, the events and the message boxes that follow.
class FileList : public ShownForm {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the list needs its form as owner and parent.
        ShownForm::SetUp();
        // Written before SetDirectory reads the folder. A test that adds or removes a file later
        // must call Update for the list to notice.
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"}) WriteBytes(scratch / name, "x");
        list = new TZelmoFileList(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 200, 150);
        list->SetDirectory(scratch.Path());
        list->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, list);
            changes.push_back(list->ItemIndex());
        };
        // Kept apart from changes because the two events differ: a selection made through
        // SelectItem reaches OnChange but not this handler.
        list->OnChangeEx = [this](TObject*, int& current, int& previous) { moves.emplace_back(current, previous); };
    }
    // The user picks a row with the mouse.
    void UserSelects(int row)
    {
        ::SendMessageW(list->Handle(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(list->ControlId(), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list->Handle()));
    }
    // The key-up carries repeat count 1 with bits 30 and 31 set, the Win32 form for a key that was
    // down and is now released.
    void PressDelete()
    {
        ::SendMessageW(list->Handle(), WM_KEYDOWN, VK_DELETE, 1);
        ::SendMessageW(list->Handle(), WM_KEYUP, VK_DELETE, 0xC0000001);
    }
    // Returns "(none)" when nothing is thrown, so a missing assertion shows up as a text mismatch.
    // Exceptions of other types pass through and fail the test.
    static std::wstring AssertionText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const EAssertionFailed& e) {
            return e.Text();
        }
        return L"(none)";
    }

    TScratchFolder scratch;
    // Created with the form as its owner and not deleted here.
    TZelmoFileList* list = nullptr;
    // The row selected at the moment of each OnChange, in order of arrival.
    std::vector<int> changes;
    std::vector<std::pair<int, int>> moves;  // current, previous
};

TEST_F(FileList, ANewListHasItsSwitchesOnAndTheDeleteKeyHint)
{
    EXPECT_TRUE(list->DelDeletesFile);
    EXPECT_TRUE(list->DelShowConfirm);
    EXPECT_TRUE(list->HintItemAuto);
    EXPECT_EQ(list->Hint(), L"Press the \"Delete\" key to delete the selected file from disk.");
    EXPECT_EQ(list->Items(), (Names{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}));
    EXPECT_EQ(list->SelectedItem(), L"");
}

TEST_F(FileList, SelectItemByPositionSelectsThatRowAloneAndChecksThePosition)
{
    list->SelectItem(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    EXPECT_EQ(list->FileName(), scratch / L"c.txt");
    EXPECT_EQ(list->SelectionCount(), 1);
    // One selection gives one event.
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(AssertionText([&] { list->SelectItem(-1); }), L"Assertion failure");
    // Four rows make 3 the last valid position, so 4 is the first one too high. The two ends of
    // the range fail with different texts.
    EXPECT_EQ(AssertionText([&] { list->SelectItem(4); }), L"TZelmoFileList.SelectItem ItemPos< Count");
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(FileList, SelectItemByNameTakesAFullPathAndIgnoresTheCaseOfAToZOnly)
{
    WriteBytes(scratch / L"\u00E4b.txt", "x");  // a-umlaut: not one of A-Z
    list->Update();
    // The folder part is dropped before the comparison, and C.TXT then matches c.txt.
    list->SelectItem(scratch.Path() + L"C.TXT");
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    list->SelectItem(L"c.txt");  // already selected: no event
    EXPECT_EQ(changes, std::vector<int>{2});
    list->SelectItem(L"missing.txt");
    // The capital umlaut differs from the file's small one and is not folded, so nothing matches
    // and the selection stays, as it does for the missing name.
    list->SelectItem(L"\u00C4B.txt");
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    // Here only B.TXT needs folding; the umlaut already matches exactly.
    list->SelectItem(L"\u00E4B.TXT");
    EXPECT_EQ(list->SelectedItem(), L"\u00E4b.txt");
}

TEST_F(FileList, MovingTheSelectionReportsTheNewAndThePreviousRow)
{
    // With no row selected there is nothing above to move to, so the result is false and no event
    // is raised.
    EXPECT_FALSE(list->MoveSelectionUp());
    EXPECT_TRUE(list->MoveSelectionDwn());  // from no row to the first
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_FALSE(list->MoveSelectionUp());
    list->SelectItem(3);
    EXPECT_FALSE(list->MoveSelectionDwn());
    EXPECT_TRUE(list->MoveSelectionUp());
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    // The previous row is the one really selected: SelectItem(3) added no entry of its own, yet
    // the move up from it reports {2, 3}.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, -1}, {2, 3}}));
    EXPECT_EQ(changes, (std::vector<int>{0, 3, 2}));
}

TEST_F(FileList, AUsersClickReportsTheRowRecordedAtTheLastChange)
{
    UserSelects(1);
    UserSelects(1);  // the same row again: no change
    list->SelectItem(3);  // the program's selection records nothing
    UserSelects(0);
    // The second pair is {0, 1} and not {0, 3}: a click compares with the row recorded at the last
    // reported change, which was 1, and SelectItem(3) did not update that record.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}, {0, 1}}));
    EXPECT_EQ(changes, (std::vector<int>{1, 3, 0}));

    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    // Unlike SelectItem, this acts as a click: it raises OnClick and reports the move from row 0
    // to row 2.
    list->SelectItemClick(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(moves.back(), std::make_pair(2, 0));
    list->SimulateClickCurItem();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(moves.size(), 3u);  // nothing new to report
}

TEST_F(FileList, ReadingTheFolderAgainKeepsTheSameFileSelected)
{
    list->SelectItem(L"c.txt");
    // The new name sorts between b.txt and c.txt, so c.txt moves from row 2 to row 3. The
    // selection must follow the name and not the old position.
    WriteBytes(scratch / L"b2.txt", "x");
    list->Update();
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    EXPECT_EQ(list->ItemIndex(), 3);
    std::filesystem::remove(std::filesystem::path(scratch / L"c.txt"));
    list->Update();
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(FileList, WithMultiSelectTheHelpersWorkOnEveryRow)
{
    list->SetMultiSelect(true);
    list->SelectItem(1);
    list->SetSelected(2, true);
    EXPECT_EQ(list->SelectionCount(), 2);
    // Rows 1 and 2 become rows 0 and 3. The count stays 2 either way, so the rows are checked one
    // by one.
    list->InvertSelection();
    EXPECT_EQ(list->SelectionCount(), 2);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(list->Selected(3));
    list->DeselectAll();
    EXPECT_EQ(list->SelectionCount(), 0);
    EXPECT_EQ(list->FileName(), L"");  // the focused row is not selected

    // Rows only, no file: the row in the focused one's place is selected.
    list->SelectItem(1);
    list->SetSelected(2, true);
    list->DeleteSelectedAndFocus();
    EXPECT_EQ(list->Items(), (Names{L"a.txt", L"d.txt"}));
    // Rows 1 and 2 are gone and d.txt has moved up to position 1, where the focus was.
    EXPECT_EQ(list->SelectedItem(), L"d.txt");
    EXPECT_TRUE(IsFile(scratch / L"b.txt"));
}

// ---------------------------------------------------------------------------- the Delete key
enum class TShellAnswer { Deletes, Declined, Fails };

class FileListDelete : public FileList {
protected:
    void SetUp() override
    {
        // Creates the list that the handlers below are attached to.
        FileList::SetUp();
        // The shell's part, done here: deleting, or the user's "No", or a failure.
        ModalHooks().ShellFileOperation = [this](SHFILEOPSTRUCTW& operation) {
            // Logged before the answer is looked at, so declined and failed attempts count too.
            operations.push_back(operation.fFlags);
            operation.fAnyOperationsAborted = FALSE;
            // Read at the time of the call, so a test can change the answer between two key
            // presses.
            switch (answer) {
            // The shell takes a list of paths ended by a double null, but DeleteFileW stops at the
            // first null and so deletes just the first path.
            case TShellAnswer::Deletes:
                ::DeleteFileW(operation.pFrom);
                return 0;
            case TShellAnswer::Declined:
                // A "No" is told through this flag while the return value stays 0; only a nonzero
                // return means failure.
                operation.fAnyOperationsAborted = TRUE;
                return 0;
            case TShellAnswer::Fails:
                return static_cast<int>(ERROR_ACCESS_DENIED);
            }
            return 0;
        };
        list->OnBeforeDelete = [this](TObject*) { events.push_back(L"before"); };
        // The selected name is added at the time of the event, which shows whether the list had
        // already chosen its next row.
        list->OnAfterDelete = [this](TObject*) { events.push_back(L"after " + list->SelectedItem()); };
    }
    TModalRecorder recorder;
    TShellAnswer answer = TShellAnswer::Deletes;
    std::vector<FILEOP_FLAGS> operations;
    std::vector<std::wstring> events;
};

TEST_F(FileListDelete, TheDeleteKeyDeletesTheFocusedFileToTheRecycleBinAfterAsking)
{
    list->SelectItem(1);
    PressDelete();
    // Without FOF_NOCONFIRMATION the shell is left to ask the user, so the list shows no box of
    // its own.
    ASSERT_EQ(operations, std::vector<FILEOP_FLAGS>{FOF_ALLOWUNDO});
    EXPECT_FALSE(IsFile(scratch / L"b.txt"));
    EXPECT_EQ(list->Items(), (Names{L"a.txt", L"c.txt", L"d.txt"}));
    EXPECT_EQ(events, (Names{L"before", L"after c.txt"}));
    EXPECT_TRUE(recorder.Boxes.empty());

    list->DelShowConfirm = false;
    // No new selection is needed: c.txt took the deleted row's place, is deleted now, and d.txt
    // follows it.
    PressDelete();
    EXPECT_EQ(operations.back(), FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
    EXPECT_EQ(list->SelectedItem(), L"d.txt");
}

TEST_F(FileListDelete, AFileThatStaysKeepsItsRowAndOnlyAFailureIsWarned)
{
    struct TCase {
        const char* Name;
        TShellAnswer Answer;
        bool Warned;
    };
    const TCase cases[] = {{"the user says no", TShellAnswer::Declined, false}, {"the shell fails", TShellAnswer::Fails, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        recorder.Boxes.clear();
        events.clear();
        answer = c.Answer;
        list->SelectItem(2);
        PressDelete();
        EXPECT_TRUE(IsFile(scratch / L"c.txt"));
        EXPECT_EQ(list->Items(), (Names{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}));
        EXPECT_EQ(list->SelectedItem(), L"c.txt");
        // OnAfterDelete comes even when the file stayed, so a handler cannot take it as proof of a
        // deletion.
        EXPECT_EQ(events, (Names{L"before", L"after c.txt"}));
        ASSERT_EQ(recorder.Boxes.size(), c.Warned ? 1u : 0u);
        if (c.Warned) {
            EXPECT_EQ(recorder.Boxes[0].Text, L"File not deleted.\r\n" + (scratch / L"c.txt"));
            EXPECT_EQ(recorder.Boxes[0].Flags, static_cast<UINT>(MB_ICONWARNING));
        }
    }
}

TEST_F(FileListDelete, DeletingTheLastRowSelectsTheNewLastAndTheOnlyRowLeavesNone)
{
    list->SelectItem(3);
    PressDelete();
    // Row 3 no longer exists, so the selection falls back to row 2.
    EXPECT_EQ(list->SelectedItem(), L"c.txt");
    // Narrows the list to one row, so that the next deletion empties it.
    list->SetMask(L"a.txt");
    list->SelectItem(0);
    PressDelete();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    PressDelete();  // an empty list does nothing
    // One for d.txt and one for a.txt; the third key press never got as far as the shell.
    EXPECT_EQ(operations.size(), 2u);
}

TEST_F(FileListDelete, AMissingFileOrNoRowIsReportedAndNothingElseHappens)
{
    PressDelete();  // no row focused
    std::filesystem::remove(std::filesystem::path(scratch / L"b.txt"));
    // The list has not been read again, so the row of the removed file is still there to select.
    list->SelectItem(1);
    PressDelete();
    ASSERT_EQ(recorder.Boxes.size(), 2u);
    EXPECT_EQ(recorder.Boxes[0].Text, L"No file specified!");
    EXPECT_EQ(recorder.Boxes[1].Text, L"File does not exist!\r\n" + (scratch / L"b.txt"));
    EXPECT_TRUE(operations.empty());
    // Both checks come before OnBeforeDelete, so a handler is not told of a deletion that cannot
    // start.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(FileListDelete, WithDelDeletesFileOffTheKeyDeletesNothing)
{
    list->DelDeletesFile = false;
    list->SelectItem(0);
    PressDelete();
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(list->Count(), 4);
}

// -------------------------------------------------------------------------------- the hint
TEST_F(FileList, TheHintFollowsTheRowUnderTheMouse)
{
    form->SetShowHint(true);
    RECT row{};
    // Asks the list for the row's rectangle and aims at its middle, so the test does not depend on
    // the row height.
    auto moveTo = [&](int index) {
        ::SendMessageW(list->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
        ::SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2));
    };
    moveTo(0);
    EXPECT_EQ(list->Hint(), L"a.txt");
    moveTo(2);
    EXPECT_EQ(list->Hint(), L"c.txt");
    // Below the last row: the text stays.
    ::SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 140));
    // The height of 140 lies inside the 150-pixel list but under its four rows.
    EXPECT_EQ(list->Hint(), L"c.txt");

    // With the switch off, a hint set by the program survives the mouse moving over a row.
    list->HintItemAuto = false;
    list->SetHint(L"Press the \"Delete\" key to delete the selected file from disk.");
    moveTo(1);
    EXPECT_EQ(list->Hint(), L"Press the \"Delete\" key to delete the selected file from disk.");
}
}  // namespace
