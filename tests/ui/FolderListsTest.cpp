// The file list box, the filter combo box that sets its mask and the directory list box that
// sets its folder, over real scratch folders.
#include <windows.h>
#include <filesystem>
#include "UiFixture.h"
#include "support/TestFiles.h"
#include "ui/DirectoryListBox.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"

namespace {
using Names = std::vector<std::wstring>;

class FolderLists : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        for (const wchar_t* name : {L"b.log", L"a.txt", L"C.TXT", L"d.dat", L"notes.txt.bak"}) WriteBytes(scratch / name, "x");
        // A folder whose name matches a file mask is still no file.
        std::filesystem::create_directories(scratch / L"folder.txt");
    }

    template <class T>
    T* Place(int left, int top)
    {
        auto* control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(left, top, 150, 120);
        return control;
    }

    static void Notify(TWinControl* control, WORD code)
    {
        ::SendMessageW(::GetParent(control->Handle()), WM_COMMAND, MAKEWPARAM(control->ControlId(), code),
                       reinterpret_cast<LPARAM>(control->Handle()));
    }

    static Names WindowRows(HWND list)
    {
        Names rows;
        const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring row(static_cast<size_t>(::SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
            ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
            rows.push_back(row);
        }
        return rows;
    }

    TScratchFolder scratch;
};

TEST_F(FolderLists, FileListBoxListsTheFilesOfItsMasks)
{
    struct Case {
        const wchar_t* mask;
        Names expected;
    };
    const Case cases[] = {
        {L"*.*", {L"a.txt", L"b.log", L"C.TXT", L"d.dat", L"notes.txt.bak"}},
        {L"*.txt", {L"a.txt", L"C.TXT"}},
        {L"*.txt; *.log", {L"a.txt", L"b.log", L"C.TXT"}},
        {L"*.log;*.log", {L"b.log"}},
        {L"*.none", {}},
    };
    auto* list = Place<TFileListBox>(10, 10);
    EXPECT_EQ(list->Mask(), L"*.*");
    list->SetDirectory(scratch.Path());
    EXPECT_EQ(list->Directory(), scratch.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        list->SetMask(c.mask);
        EXPECT_EQ(list->Items(), c.expected);
        EXPECT_EQ(WindowRows(list->Handle()), c.expected);
    }

    // The folder read again sees a new file.
    list->SetMask(L"*.log");
    WriteBytes(scratch / L"e.log", "x");
    list->Update();
    EXPECT_EQ(list->Items(), (Names{L"b.log", L"e.log"}));
}

TEST_F(FolderLists, FileListBoxFileNameIsTheSelectedFilesPath)
{
    auto* list = Place<TFileListBox>(10, 10);
    list->SetDirectory(scratch.Path());
    list->SetMask(L"*.txt;*.log");
    std::vector<std::wstring> seen;
    list->OnChange = [&](TObject*) { seen.push_back(list->FileName()); };
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->FileName(), L"");

    list->SetItemIndex(1);
    EXPECT_EQ(::SendMessageW(list->Handle(), LB_GETCURSEL, 0, 0), 1);
    // A full path in other letter case selects the same file.
    list->SetFileName(scratch.Path() + L"c.txt");
    // The user selects a row.
    ::SendMessageW(list->Handle(), LB_SETCURSEL, 0, 0);
    Notify(list, LBN_SELCHANGE);
    // A file that is not listed selects nothing.
    list->SetFileName(scratch.Path() + L"d.dat");
    EXPECT_EQ(seen, (Names{scratch / L"b.log", scratch / L"C.TXT", scratch / L"a.txt", L""}));
    EXPECT_EQ(::SendMessageW(list->Handle(), LB_GETCURSEL, 0, 0), LB_ERR);

    // Chosen before the window exists.
    auto* later = new TFileListBox(form.get());
    later->SetFileName(scratch / L"d.dat");
    EXPECT_EQ(later->FileName(), scratch / L"d.dat");
    later->SetParent(form.get());
    EXPECT_EQ(::SendMessageW(later->Handle(), LB_GETCURSEL, 0, 0), 3);
}

TEST_F(FolderLists, FilterComboBoxSetsTheMaskOfItsFileList)
{
    auto* filter = Place<TFilterComboBox>(10, 10);
    auto* list = Place<TFileListBox>(10, 50);
    list->SetDirectory(scratch.Path());
    filter->SetFilter(L"Text files (*.txt)|*.txt|Text and logs|*.txt;*.log|All files (*.*)|*.*");
    EXPECT_EQ(filter->Items(), (Names{L"Text files (*.txt)", L"Text and logs", L"All files (*.*)"}));
    EXPECT_EQ(filter->ItemIndex(), 0);
    EXPECT_EQ(filter->Mask(), L"*.txt");

    filter->SetFileList(list);
    EXPECT_EQ(list->Items(), (Names{L"a.txt", L"C.TXT"}));
    // The user picks another file type.
    ::SendMessageW(filter->Handle(), CB_SETCURSEL, 1, 0);
    Notify(filter, CBN_SELCHANGE);
    EXPECT_EQ(list->Mask(), L"*.txt;*.log");
    EXPECT_EQ(list->Items(), (Names{L"a.txt", L"b.log", L"C.TXT"}));
    // No selection is every file.
    filter->SetItemIndex(-1);
    EXPECT_EQ(filter->Mask(), L"*.*");
    EXPECT_EQ(list->Mask(), L"*.*");

    // The list may go first: the combo box forgets it.
    TComponent::Free(list);
    EXPECT_EQ(filter->FileList(), nullptr);
    filter->SetItemIndex(2);
    EXPECT_EQ(filter->Mask(), L"*.*");
}

TEST_F(FolderLists, DirectoryListBoxShowsTheChainAndTheSubFolders)
{
    std::filesystem::create_directories(scratch / L"top\\Zeta");
    std::filesystem::create_directories(scratch / L"top\\alpha\\deep");
    auto* folders = Place<TDirectoryListBox>(10, 10);
    auto* files = Place<TFileListBox>(200, 10);
    folders->SetFileList(files);
    int changes = 0;
    folders->OnChange = [&](TObject*) { ++changes; };

    const std::wstring top = scratch / L"top\\";
    folders->SetDirectory(scratch / L"top");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(folders->Directory(), top);
    EXPECT_EQ(files->Directory(), top);
    // The chain from the root down to the current folder, each row a parent of the next.
    const int chain = folders->ChainLength();
    ASSERT_GE(chain, 3);
    EXPECT_EQ(folders->ItemPath(0), top.substr(0, 3));
    EXPECT_EQ(folders->Items()[static_cast<size_t>(chain - 1)], L"top");
    EXPECT_EQ(folders->ItemPath(chain - 2), scratch.Path());
    EXPECT_EQ(folders->ItemIndex(), chain - 1);
    // Then the sub-folders, sorted without regard to case.
    EXPECT_EQ(Names(folders->Items().begin() + chain, folders->Items().end()), (Names{L"alpha", L"Zeta"}));
    EXPECT_EQ(WindowRows(folders->Handle()).size(), folders->Items().size());

    // Double-clicking a sub-folder moves into it; double-clicking a row of the chain moves up.
    ::SendMessageW(folders->Handle(), LB_SETCURSEL, static_cast<WPARAM>(chain), 0);
    Notify(folders, LBN_DBLCLK);
    EXPECT_EQ(folders->Directory(), top + L"alpha\\");
    EXPECT_EQ(folders->Items().back(), L"deep");
    EXPECT_EQ(files->Directory(), top + L"alpha\\");
    ::SendMessageW(folders->Handle(), LB_SETCURSEL, static_cast<WPARAM>(chain - 2), 0);
    Notify(folders, LBN_DBLCLK);
    EXPECT_EQ(folders->Directory(), scratch.Path());
    EXPECT_EQ(changes, 3);

    // The same folder again is no change.
    folders->SetDirectory(scratch.Path());
    EXPECT_EQ(changes, 3);
}
}  // namespace
