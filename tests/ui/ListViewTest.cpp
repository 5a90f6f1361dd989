// The report-style list view: rows and cells as the real control shows them, the selection by
// the user's clicks and keys against the program's, the rows' tool-tip hints, column widths
// and rows at another DPI, and a window made again.
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>
#include "UiFixture.h"
#include "support/DpiMessages.h"
#include "res/resource.h"
#include "ui/Exceptions.h"
#include "ui/ImageList.h"
#include "ui/ListView.h"
#include "ui/Panel.h"

namespace {
using Grid = std::vector<std::vector<std::wstring>>;

// Counts the list view messages (LVM_*) the control's window is sent while it lives.
class ListMessageCounter {
public:
    explicit ListMessageCounter(HWND list) : list_(list)
    {
        ::SetWindowSubclass(list_, &Count, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ListMessageCounter() { ::RemoveWindowSubclass(list_, &Count, 1); }
    int Messages() const { return messages_; }

private:
    static LRESULT CALLBACK Count(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) ++reinterpret_cast<ListMessageCounter*>(self)->messages_;
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }

    HWND list_;
    int messages_ = 0;
};

class ListViewTest : public ShownForm {
protected:
    // The watched programs' list as the main window lays it out.
    TListView* MakeList(TWinControl* parent = nullptr)
    {
        auto* list = new TListView(form.get());
        list->SetBounds(10, 10, 380, 200);
        list->SetParent(parent ? parent : form.get());
        list->AddColumn(L"Program", 120);
        list->AddColumn(L"State", 80);
        list->AddColumn(L"Restarts", 60);
        list->AddColumn(L"Last end", 75);
        return list;
    }

    static void AddPrograms(TListView* list)
    {
        list->AddRow({L"notepad.exe", L"Running", L"0", L""}, L"C:\\Windows\\notepad.exe");
        list->AddRow({L"calc.exe", L"Stopped", L"2", L"14:03"}, L"C:\\Windows\\System32\\calc.exe");
        list->AddRow({L"target.exe", L"Backing off", L"5", L"14:10"});
    }

    // What the control shows, read cell by cell from its window.
    static Grid WindowRows(HWND list)
    {
        const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        Grid grid(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                wchar_t buffer[256] = {};
                LVITEMW item{};
                item.iSubItem = c;
                item.pszText = buffer;
                item.cchTextMax = 256;
                ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
                grid[r].push_back(buffer);
            }
        }
        return grid;
    }

    static std::wstring WindowColumnCaption(HWND list, int column)
    {
        wchar_t buffer[64] = {};
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = buffer;
        info.cchTextMax = 64;
        ::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
        return buffer;
    }

    static int WindowColumnWidth(HWND list, int column)
    {
        return static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }

    static int WindowSelection(HWND list)
    {
        return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }

    static RECT RowRect(HWND list, int row)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return r;
    }

    // A click with the left button at a client point, as the mouse brings it: the release is
    // already queued when the control takes the press, as after a real click.
    static void ClickAt(HWND list, POINT at)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(list, WM_LBUTTONUP, 0, where);
        PumpFor(50);
    }

    // A click in the second column of a row: full-row selection takes it for the row.
    static void ClickRow(HWND list, int row)
    {
        const RECT r = RowRect(list, row);
        ClickAt(list, {r.left + 150, (r.top + r.bottom) / 2});
    }

    static void PressKey(HWND list, WPARAM key)
    {
        ::SendMessageW(list, WM_KEYDOWN, key, 1);
        ::SendMessageW(list, WM_KEYUP, key, 0xC0000001);
        PumpFor(20);
    }

    // The query the control sends its parent when the row's tool tip is about to show,
    // with the row's label in the buffer as the control puts it there; the answer's text.
    static std::wstring AskInfoTip(TListView* list, int row, int bufferSize = 1024)
    {
        std::wstring buffer = list->Cell(row, 0);
        buffer.resize(static_cast<size_t>(bufferSize), L'\0');
        NMLVGETINFOTIPW tip{};
        tip.hdr.hwndFrom = list->Handle();
        tip.hdr.idFrom = static_cast<UINT_PTR>(list->ControlId());
        tip.hdr.code = LVN_GETINFOTIPW;
        tip.pszText = buffer.data();
        tip.cchTextMax = bufferSize;
        tip.iItem = row;
        ::SendMessageW(::GetParent(list->Handle()), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        return buffer.c_str();
    }
};

TEST_F(ListViewTest, RowsAndCellsRoundTripThroughTheControl)
{
    auto* list = MakeList();
    HWND h = list->Handle();
    for (int c = 0; c < list->ColumnCount(); ++c) EXPECT_EQ(WindowColumnCaption(h, c), list->ColumnCaption(c));
    EXPECT_EQ(WindowColumnCaption(h, 3), L"Last end");

    AddPrograms(list);
    list->InsertRow(1, {L"paint.exe", L"Running"});  // the missing texts are empty
    list->InsertRow(list->RowCount(), {L"last.exe"});
    Grid expected = {{L"notepad.exe", L"Running", L"0", L""},
                     {L"paint.exe", L"Running", L"", L""},
                     {L"calc.exe", L"Stopped", L"2", L"14:03"},
                     {L"target.exe", L"Backing off", L"5", L"14:10"},
                     {L"last.exe", L"", L"", L""}};
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_EQ(WindowRows(h), expected);
    EXPECT_EQ(list->Cell(2, 3), L"14:03");

    list->SetCell(0, 2, L"1");
    list->SetRow(3, {L"target.exe", L"Running"});  // a shorter row empties the rest
    list->DeleteRow(1);
    expected = {{L"notepad.exe", L"Running", L"1", L""},
                {L"calc.exe", L"Stopped", L"2", L"14:03"},
                {L"target.exe", L"Running", L"", L""},
                {L"last.exe", L"", L"", L""}};
    EXPECT_EQ(WindowRows(h), expected);
    EXPECT_EQ(list->Cell(2, 2), L"");

    // A column added later gives every row an empty text there.
    EXPECT_EQ(list->AddColumn(L"Note", 50), 4);
    list->SetCell(1, 4, L"elevated");
    EXPECT_EQ(WindowRows(h)[1], (std::vector<std::wstring>{L"calc.exe", L"Stopped", L"2", L"14:03", L"elevated"}));

    list->Clear();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(::SendMessageW(h, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(list->ColumnCount(), 5);
}

TEST_F(ListViewTest, IndexesOutsideTheRowsOrColumnsAreErrors)
{
    auto* list = MakeList();
    AddPrograms(list);
    const std::vector<std::function<void()>> misuses = {
        [&] { list->Cell(3, 0); },
        [&] { list->Cell(0, 4); },
        [&] { list->Cell(-1, 0); },
        [&] { list->SetCell(0, -1, L"x"); },
        [&] { list->SetRow(3, {}); },
        [&] { list->SetRowHint(-1, L"x"); },
        [&] { list->DeleteRow(3); },
        [&] { list->InsertRow(4, {}); },
        [&] { list->AddRow({L"a", L"b", L"c", L"d", L"e"}); },  // five texts, four columns
        [&] { list->SetRow(0, {L"a", L"b", L"c", L"d", L"e"}); },
        [&] { list->ColumnWidth(4); },
    };
    for (size_t i = 0; i < misuses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(misuses[i](), ERangeError);
    }
    // Nothing was changed by the failed calls.
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_EQ(WindowRows(list->Handle())[0][0], L"notepad.exe");
}

TEST_F(ListViewTest, TheUsersClicksAndKeysFireTheEventOncePerChangeAndTheProgramsChoiceNever)
{
    auto* list = MakeList();
    AddPrograms(list);
    HWND h = list->Handle();
    PumpFor(20);
    int events = 0;
    int seen = -2;
    list->OnSelectItem = [&](TObject* sender) {
        EXPECT_EQ(sender, list);
        ++events;
        seen = list->ItemIndex();
    };

    ClickRow(h, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(WindowSelection(h), 1);
    // From one row to another Windows reports two changes, the old row's and the new row's.
    ClickRow(h, 2);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(seen, 2);
    ClickRow(h, 2);
    EXPECT_EQ(events, 2);
    PressKey(h, VK_UP);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(seen, 1);

    // The program's choice: shown, and no event.
    list->SetItemIndex(0);
    PumpFor(20);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(WindowSelection(h), 0);
    EXPECT_EQ(events, 3);
    // The keys go on from the row the program chose.
    PressKey(h, VK_DOWN);
    EXPECT_EQ(events, 4);
    EXPECT_EQ(seen, 1);
    list->SetItemIndex(7);
    PumpFor(20);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(WindowSelection(h), -1);
    EXPECT_EQ(events, 4);
}

// A click below the last row clears the selection, with its event; a list that keeps its
// selection shows the selected row again and tells nothing.
TEST_F(ListViewTest, AClickOnNoRowClearsTheSelectionUnlessTheListKeepsIt)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        auto* list = MakeList();
        AddPrograms(list);
        list->KeepSelection = keep;
        HWND h = list->Handle();
        int events = 0;
        list->OnSelectItem = [&](TObject*) { ++events; };
        ClickRow(h, 1);
        ASSERT_EQ(list->ItemIndex(), 1);
        ClickAt(h, {20, list->ClientHeight() - 10});
        EXPECT_EQ(list->ItemIndex(), keep ? 1 : -1);
        EXPECT_EQ(WindowSelection(h), keep ? 1 : -1);
        EXPECT_EQ(events, keep ? 1 : 2);
        TComponent::Free(list);
    }
}

TEST_F(ListViewTest, DeletingTheSelectedRowLeavesNoneAndOtherRowsCarryTheSelection)
{
    auto* list = MakeList();
    AddPrograms(list);
    HWND h = list->Handle();
    int events = 0;
    list->OnSelectItem = [&](TObject*) { ++events; };

    list->SetItemIndex(2);
    list->DeleteRow(0);  // above the selection
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(WindowSelection(h), 1);
    EXPECT_EQ(list->Cell(1, 0), L"target.exe");
    list->InsertRow(0, {L"new.exe"});
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->Cell(list->ItemIndex(), 0), L"target.exe");

    list->DeleteRow(2);
    PumpFor(20);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(WindowSelection(h), -1);
    ClickRow(h, 0);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(events, 1);

    // The program deletes a row between the user's click and its event: the user's row stays
    // selected and is told.
    list->AddRow({L"target.exe"});
    const RECT r = RowRect(h, 2);
    const LPARAM at = MAKELPARAM(r.left + 150, (r.top + r.bottom) / 2);
    ::PostMessageW(h, WM_LBUTTONUP, 0, at);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    list->DeleteRow(0);
    EXPECT_EQ(WindowSelection(h), 1);
    PumpFor(20);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->Cell(1, 0), L"target.exe");

    list->Clear();
    PumpFor(20);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(events, 2);
}

TEST_F(ListViewTest, ARowsHintAnswersItsToolTip)
{
    auto* list = MakeList();
    AddPrograms(list);
    const LRESULT exStyle = ::SendMessageW(list->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_TRUE(exStyle & LVS_EX_INFOTIP);
    EXPECT_TRUE(exStyle & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(::GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS);

    // Windows asks when the mouse rests on a row; Wine 8's list view never asks, so the test
    // sends the query as the control does.
    EXPECT_EQ(AskInfoTip(list, 1), L"C:\\Windows\\System32\\calc.exe");
    // Cut to the buffer the control offers, terminated.
    EXPECT_EQ(AskInfoTip(list, 1, 8), L"C:\\Wind");
    // A row without a hint leaves the control's own text.
    EXPECT_EQ(AskInfoTip(list, 2), L"target.exe");
    list->SetRowHint(2, L"D:\\Tools\\target.exe");
    EXPECT_EQ(AskInfoTip(list, 2), L"D:\\Tools\\target.exe");
    EXPECT_EQ(list->RowHint(2), L"D:\\Tools\\target.exe");
    // The hint moves with its row.
    list->DeleteRow(0);
    EXPECT_EQ(AskInfoTip(list, 0), L"C:\\Windows\\System32\\calc.exe");
}

TEST_F(ListViewTest, AnUnchangedTextPaintsNothingAndAChangedOneOnlyItsRow)
{
    auto* list = MakeList();
    AddPrograms(list);
    HWND h = list->Handle();
    PumpFor(20);
    ::UpdateWindow(h);
    ASSERT_FALSE(::GetUpdateRect(h, nullptr, FALSE));

    {
        // Not even asked of the control, which might paint anyway (Wine's does not).
        ListMessageCounter sent(h);
        list->SetCell(1, 1, L"Stopped");
        list->SetRow(1, {L"calc.exe", L"Stopped", L"2", L"14:03"});
        EXPECT_EQ(sent.Messages(), 0);
    }
    EXPECT_FALSE(::GetUpdateRect(h, nullptr, FALSE));

    list->SetCell(1, 2, L"3");
    RECT dirty{};
    ASSERT_TRUE(::GetUpdateRect(h, &dirty, FALSE));
    const RECT row = RowRect(h, 1);
    EXPECT_GE(dirty.top, row.top);
    EXPECT_LE(dirty.bottom, row.bottom);
    EXPECT_EQ(WindowRows(h)[1][2], L"3");
}

TEST_F(ListViewTest, ColumnWidthsAndRowsFollowTheDpiAndReadBackAsDesigned)
{
    auto* list = MakeList();
    AddPrograms(list);
    HWND h = list->Handle();
    PumpFor(20);
    const auto rowHeight = [&] {
        const RECT r = RowRect(h, 0);
        return r.bottom - r.top;
    };
    const int rowAt96 = rowHeight();
    // The user drags the second column wider; the header sets it so on the control.
    ::SendMessageW(h, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(100, 0));
    EXPECT_EQ(list->ColumnWidth(1), 100);

    SendDpiChanged(*form, 144, 96);
    ASSERT_EQ(list->CurrentPPI(), 144);
    struct Width {
        int Designed, Shown;
    };
    const Width at144[] = {{120, 180}, {100, 150}, {60, 90}, {75, 113}};  // 112.5 rounds up
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(WindowColumnWidth(h, c), at144[c].Shown);
        EXPECT_EQ(list->ColumnWidth(c), at144[c].Designed);
    }
    // The row height comes from the parent's font, scaled with it.
    EXPECT_EQ(FontHeightOnWindow(h), form->Font().Height());
    EXPECT_NEAR(rowHeight(), rowAt96 * 3 / 2, 2);

    // The program's width is designed; the user's is read back as designed.
    list->SetColumnWidth(2, 50);
    EXPECT_EQ(WindowColumnWidth(h, 2), 75);
    ::SendMessageW(h, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(150, 0));
    EXPECT_EQ(list->ColumnWidth(3), 100);

    SendDpiChanged(*form, 96, 144);
    const Width at96[] = {{120, 120}, {100, 100}, {50, 50}, {100, 100}};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(WindowColumnWidth(h, c), at96[c].Shown);
        EXPECT_EQ(list->ColumnWidth(c), at96[c].Designed);
    }
    EXPECT_EQ(rowHeight(), rowAt96);
}

// A column's images: each row's shown beside its text, from an image list in the size for the
// list's DPI, on every window the list makes; the window never destroys the program's images.
TEST_F(ListViewTest, RowImagesShowInTheSizeForTheDpiOnEveryWindow)
{
    TImageList images(nullptr);
    images.AddIconResource(ResFolderIcon);
    images.AddIconResource(ResFolderOpenIcon);
    auto* list = MakeList();
    AddPrograms(list);
    list->SetRowImage(0, 1);
    list->SetImages(&images, 1);
    list->SetRowImage(2, 0);
    // The images of the second column; the first column shows none.
    auto windowImages = [&] {
        std::vector<int> shown;
        for (int r = 0; r < list->RowCount(); ++r)
            for (int column : {0, 1}) {
                LVITEMW item{};
                item.mask = LVIF_IMAGE;
                item.iItem = r;
                item.iSubItem = column;
                ::SendMessageW(list->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                if (column == 1) shown.push_back(item.iImage >= 0 ? item.iImage : -1);
                else EXPECT_LT(item.iImage, 0) << "row " << r;
            }
        return shown;
    };
    auto windowIconSize = [&] {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(ListView_GetImageList(list->Handle(), LVSIL_SMALL), &cx, &cy);
        return cx;
    };
    EXPECT_EQ(windowImages(), (std::vector<int>{1, -1, 0}));
    EXPECT_EQ(windowIconSize(), 16);
    // The first column keeps a place for an image on every row: its text keeps its designed room
    // beside it, as the image column's does.
    EXPECT_EQ(WindowColumnWidth(list->Handle(), 0), 120 + 16 + 4);
    EXPECT_EQ(WindowColumnWidth(list->Handle(), 1), 80 + 16 + 4);
    EXPECT_EQ(list->ColumnWidth(0), 120);

    SendDpiChanged(*form, 144, 96);
    EXPECT_EQ(windowIconSize(), 24);
    EXPECT_EQ(WindowColumnWidth(list->Handle(), 0), 180 + 24 + 6);
    EXPECT_EQ(list->ColumnWidth(0), 120);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(windowImages(), (std::vector<int>{1, -1, 0}));

    // A window made again shows them; the one that went left the images alone.
    list->SetParent(nullptr);
    list->SetRowImage(1, 1);
    list->SetRowImage(0, -1);
    EXPECT_EQ(images.Count(), 2) << "destroyed with the window";
    list->SetParent(form.get());
    EXPECT_EQ(windowImages(), (std::vector<int>{-1, 1, 0}));
    EXPECT_EQ(windowIconSize(), 24);
    SendDpiChanged(*form, 96, 144);
    EXPECT_EQ(windowIconSize(), 16);
    // Before the images go: the window draws from them.
    TComponent::Free(list);
}

TEST_F(ListViewTest, AWindowMadeAgainShowsWhatTheOldOneHad)
{
    auto* panel = new TPanel(form.get());
    panel->SetBounds(0, 0, 400, 300);
    panel->SetParent(form.get());
    auto* list = MakeList(panel);
    AddPrograms(list);
    int events = 0;
    list->OnSelectItem = [&](TObject*) { ++events; };
    ClickRow(list->Handle(), 1);
    ::SendMessageW(list->Handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(140, 0));
    const Grid rows = WindowRows(list->Handle());

    // Taken off its parent: the window goes; changes made meanwhile wait for the next one.
    HWND old = list->Handle();
    list->SetParent(nullptr);
    EXPECT_FALSE(::IsWindow(old));
    list->SetCell(2, 1, L"Running");
    list->SetParent(panel);
    HWND h = list->Handle();
    Grid expected = rows;
    expected[2][1] = L"Running";
    EXPECT_EQ(WindowRows(h), expected);
    EXPECT_EQ(WindowColumnCaption(h, 2), L"Restarts");
    EXPECT_EQ(WindowColumnWidth(h, 0), 140);
    EXPECT_EQ(WindowSelection(h), 1);
    EXPECT_EQ(AskInfoTip(list, 1), L"C:\\Windows\\System32\\calc.exe");

    // Destroyed by Windows with its parent: what the user left is kept all the same.
    ::SendMessageW(h, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(95, 0));
    ::DestroyWindow(panel->Handle());
    EXPECT_FALSE(list->HandleAllocated());
    panel->HandleNeeded();
    h = list->Handle();
    EXPECT_EQ(WindowRows(h), expected);
    EXPECT_EQ(WindowColumnWidth(h, 1), 95);
    EXPECT_EQ(list->ColumnWidth(0), 140);
    EXPECT_EQ(list->ItemIndex(), 1);

    // The new window tells the user's choices as the first did.
    EXPECT_EQ(events, 1);
    ClickRow(h, 2);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(list->ItemIndex(), 2);
}
}  // namespace
