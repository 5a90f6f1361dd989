#include "ui/ListView.h"
#include <commctrl.h>
#include <algorithm>
#include "ui/DpiScale.h"
#include "ui/Exceptions.h"
#include "ui/ImageList.h"
#include "ui/ValueScope.h"

namespace {
// Posted to the list view's own window once the user's change of the selection has settled.
// Windows tells a move from one row to another as two changes (the old row unselected, then
// the new one selected), so the event waits for the end of the input message that made both.
constexpr UINT kCheckSelection = WM_APP + 1;

[[noreturn]] void OutOfBounds(const wchar_t* what, int index)
{
    throw ERangeError(std::wstring(what) + L" index out of bounds (" + std::to_wstring(index) + L")");
}
}  // namespace

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
}

void TListView::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.ClassName = WC_LISTVIEWW;
    // The rows stay in the program's order: the headers sort nothing, so they are no buttons.
    // The image list is the program's: the window must not destroy it with itself.
    params.Style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd()
{
    TWinControl::CreateWnd();
    constexpr DWORD kExStyles = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER | LVS_EX_SUBITEMIMAGES;
    ::SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, kExStyles, kExStyles);
    FillWindow();
}

void TListView::DestroyWnd()
{
    KeepWindowState();
    selectionCheckPosted_ = false;
    TWinControl::DestroyWnd();
}

void TListView::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case kCheckSelection:
        selectionCheckPosted_ = false;
        TakeUserSelection();
        msg.Result = 0;
        return;
    case WM_SIZE:
    case WM_SETFONT:
        // The fitted widths follow the font, the last column the width.
        TWinControl::WndProc(msg);
        FitColumnsInWindow();
        return;
    case WM_CONTEXTMENU: {
        // Signed screen coordinates in the low and high words (as <windowsx.h> reads them, whose
        // macros the unity build keeps out). From the keyboard (-1, -1): below the selected row's
        // first cell; both halves are compared, since a 64-bit lParam carries them as 0xFFFFFFFF.
        POINT at{static_cast<short>(LOWORD(msg.LParam)), static_cast<short>(HIWORD(msg.LParam))};
        const bool keyboard = at.x == -1 && at.y == -1;
        int row = selected_;
        if (!keyboard) {
            LVHITTESTINFO hit{};
            hit.pt = at;
            ::ScreenToClient(handle_, &hit.pt);
            row = static_cast<int>(::SendMessageW(handle_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            // The click selected the row; the menu is for it.
            TakeUserSelection();
        } else if (row >= 0) {
            RECT cell{LVIR_LABEL};
            ::SendMessageW(handle_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
            at = {cell.left, cell.bottom};
            ::ClientToScreen(handle_, &at);
        }
        if (row >= 0 && row == selected_ && OnContextPopup) OnContextPopup(this, at);
        msg.Result = 0;
        return;
    }
    case WM_DESTROY:
        // Destroyed by Windows with its parent, not by DestroyWnd: the window still has its
        // columns here.
        KeepWindowState();
        selectionCheckPosted_ = false;
        break;
    default:
        break;
    }
    TWinControl::WndProc(msg);
}

void TListView::FillWindow()
{
    // The new window paints when the message loop next runs, all rows in at once.
    TValueScope<bool> own(ownChange_, true);
    ShowImages();
    for (int c = 0; c < ColumnCount(); ++c) InsertColumnInWindow(c);
    ::SendMessageW(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(RowCount()), 0);
    for (int r = 0; r < RowCount(); ++r) InsertRowInWindow(r);
    ShowSelection(selected_);
    FitColumnsInWindow();
}

// Columns

int TListView::AddColumn(const std::wstring& caption, int width)
{
    columns_.push_back({caption, std::max(width, 0)});
    for (TRow& row : rows_) row.Cells.emplace_back();
    const int column = ColumnCount() - 1;
    if (handle_) {
        TValueScope<bool> own(ownChange_, true);
        InsertColumnInWindow(column);
    }
    return column;
}

void TListView::InsertColumnInWindow(int column)
{
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    info.pszText = const_cast<wchar_t*>(columns_[column].Caption.c_str());
    info.cx = ScaleValue(columns_[column].Width) + ImageRoom(column);
    info.iSubItem = column;
    ::SendMessageW(handle_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
}

const std::wstring& TListView::ColumnCaption(int column) const
{
    CheckColumn(column);
    return columns_[column].Caption;
}

int TListView::WindowColumnWidth(int column) const
{
    const int designed = columns_[column].Width;
    if (!handle_) return designed;
    const int shown = static_cast<int>(::SendMessageW(handle_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)) -
                      ImageRoom(column);
    return shown == ScaleValue(designed) ? designed : ScaleForDpi(shown, kDesignDpi, CurrentPPI());
}

int TListView::ColumnWidth(int column) const
{
    CheckColumn(column);
    return WindowColumnWidth(column);
}

void TListView::SetColumnWidth(int column, int width)
{
    CheckColumn(column);
    columns_[column].Width = std::max(width, 0);
    if (handle_) ShowColumnWidth(column);
}

void TListView::ShowColumnWidth(int column)
{
    const int width = ScaleValue(columns_[column].Width) + ImageRoom(column);
    ::SendMessageW(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

void TListView::ChangeScale(int toPPI, int fromPPI)
{
    // The widths the user left, taken at the old DPI before the control's DPI changes. The row
    // height needs nothing here: the control takes it from the font, scaled with the parent's.
    for (int c = 0; c < ColumnCount(); ++c) columns_[c].Width = WindowColumnWidth(c);
    TWinControl::ChangeScale(toPPI, fromPPI);
    if (!handle_) return;
    // The images first: the widths make room for them at their new size.
    ShowImages();
    for (int c = 0; c < ColumnCount(); ++c) ShowColumnWidth(c);
    FitColumnsInWindow();
}

// Rows

TListView::TRow TListView::MakeRow(const std::vector<std::wstring>& cells, const std::wstring& hint) const
{
    if (cells.size() > columns_.size()) OutOfBounds(L"Column", static_cast<int>(cells.size()) - 1);
    TRow row{cells, hint};
    row.Cells.resize(columns_.size());
    return row;
}

int TListView::AddRow(const std::vector<std::wstring>& cells, const std::wstring& hint)
{
    InsertRow(RowCount(), cells, hint);
    return RowCount() - 1;
}

void TListView::InsertRow(int row, const std::vector<std::wstring>& cells, const std::wstring& hint)
{
    if (row < 0 || row > RowCount()) OutOfBounds(L"Row", row);
    rows_.insert(rows_.begin() + row, MakeRow(cells, hint));
    // The window moves its selection down along with the rows.
    if (selected_ >= row) ++selected_;
    if (handle_) {
        TValueScope<bool> own(ownChange_, true);
        InsertRowInWindow(row);
    }
}

void TListView::InsertRowInWindow(int row)
{
    const std::vector<std::wstring>& cells = rows_[row].Cells;
    LVITEMW item{};
    // No image unless one is set: an item without one would show the list's first.
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.iImage = I_IMAGENONE;
    item.pszText = const_cast<wchar_t*>(cells.empty() ? L"" : cells[0].c_str());
    ::SendMessageW(handle_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < static_cast<int>(cells.size()); ++c) {
        if (!cells[c].empty()) SetTextInWindow(row, c);
    }
    if (images_) SetImageInWindow(row);
}

void TListView::DeleteRow(int row)
{
    CheckRow(row);
    rows_.erase(rows_.begin() + row);
    if (selected_ == row) selected_ = -1;
    else if (selected_ > row) --selected_;
    if (!handle_) return;
    TValueScope<bool> own(ownChange_, true);
    // Read from the window, not taken from selected_: a choice the user has just made, whose
    // check is still to come, stays.
    const int shown = WindowSelection();
    const int remaining = shown == row ? -1 : shown > row ? shown - 1 : shown;
    ::SendMessageW(handle_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    // The control must not choose another row for the one that went.
    if (WindowSelection() != remaining) ShowSelection(remaining);
}

void TListView::Clear()
{
    rows_.clear();
    selected_ = -1;
    if (!handle_) return;
    TValueScope<bool> own(ownChange_, true);
    ::SendMessageW(handle_, LVM_DELETEALLITEMS, 0, 0);
}

const std::wstring& TListView::Cell(int row, int column) const
{
    CheckRow(row);
    CheckColumn(column);
    return rows_[row].Cells[column];
}

void TListView::SetCell(int row, int column, const std::wstring& text)
{
    CheckRow(row);
    CheckColumn(column);
    std::wstring& cell = rows_[row].Cells[column];
    if (cell == text) return;
    cell = text;
    if (!handle_) return;
    TValueScope<bool> own(ownChange_, true);
    SetTextInWindow(row, column);
}

void TListView::SetRow(int row, const std::vector<std::wstring>& cells)
{
    CheckRow(row);
    if (cells.size() > columns_.size()) OutOfBounds(L"Column", static_cast<int>(cells.size()) - 1);
    for (int c = 0; c < ColumnCount(); ++c)
        SetCell(row, c, c < static_cast<int>(cells.size()) ? cells[c] : std::wstring());
}

void TListView::SetTextInWindow(int row, int column)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(rows_[row].Cells[column].c_str());
    ::SendMessageW(handle_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

const std::wstring& TListView::RowHint(int row) const
{
    CheckRow(row);
    return rows_[row].Hint;
}

void TListView::SetRowHint(int row, const std::wstring& hint)
{
    CheckRow(row);
    // Asked for by the control whenever the tip is about to show: nothing to tell the window.
    rows_[row].Hint = hint;
}

void TListView::SetImages(TImageList* images, int column)
{
    CheckColumn(column);
    images_ = images;
    imageColumn_ = column;
    if (!handle_) return;
    TValueScope<bool> own(ownChange_, true);
    ShowImages();
    for (int r = 0; r < RowCount(); ++r) SetImageInWindow(r);
    for (int c = 0; c < ColumnCount(); ++c) ShowColumnWidth(c);
    FitColumnsInWindow();
}

int TListView::RowImage(int row) const
{
    CheckRow(row);
    return rows_[row].Image;
}

void TListView::SetRowImage(int row, int image)
{
    CheckRow(row);
    if (image < 0) image = -1;
    if (rows_[row].Image == image) return;
    rows_[row].Image = image;
    if (!handle_ || !images_) return;
    TValueScope<bool> own(ownChange_, true);
    SetImageInWindow(row);
}

void TListView::ShowImages()
{
    if (!images_) return;
    // Loaded again in the size for this DPI: a new image list, which the window is given anew.
    images_->SetPixelsPerInch(CurrentPPI());
    ::SendMessageW(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_->Handle()));
}

int TListView::ImageRoom(int column) const
{
    // The image column's images, and the first column's place for one: the control keeps that
    // on every row of the first column once it has images, even where it shows none.
    if (!images_ || (column != imageColumn_ && column != 0)) return 0;
    return images_->Width() + ScaleValue(4);
}

void TListView::SetImageInWindow(int row)
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = imageColumn_;
    item.iImage = rows_[row].Image >= 0 ? rows_[row].Image : I_IMAGENONE;
    ::SendMessageW(handle_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TListView::CheckRow(int row) const
{
    if (row < 0 || row >= RowCount()) OutOfBounds(L"Row", row);
}

void TListView::CheckColumn(int column) const
{
    if (column < 0 || column >= ColumnCount()) OutOfBounds(L"Column", column);
}

// Selection

int TListView::WindowSelection() const
{
    return static_cast<int>(::SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int TListView::ItemIndex() const
{
    return handle_ ? WindowSelection() : selected_;
}

void TListView::SetItemIndex(int row)
{
    if (row < 0 || row >= RowCount()) row = -1;
    selected_ = row;
    if (!handle_) return;
    TValueScope<bool> own(ownChange_, true);
    ShowSelection(row);
    if (row >= 0) ::SendMessageW(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void TListView::ShowSelection(int row)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    // Row -1 means every row.
    ::SendMessageW(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (row < 0) return;
    // Focused too, so the keys move on from the selected row.
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

void TListView::CNNotify(NMHDR& header, TMessage& msg)
{
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        const bool selectionChanged =
            (change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED);
        if (!selectionChanged || ownChange_ || selectionCheckPosted_) return;
        // One pending check at most, however many rows change before it runs.
        selectionCheckPosted_ = ::PostMessageW(handle_, kCheckSelection, 0, 0) != FALSE;
        return;
    }
    case LVN_ITEMACTIVATE:
        TakeUserSelection();
        if (selected_ >= 0 && OnItemActivate) OnItemActivate(this);
        return;
    case LVN_KEYDOWN:
        if (OnKeyDown) OnKeyDown(this, reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        return;
    case LVN_GETINFOTIPW: {
        auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
        if (tip.iItem < 0 || tip.iItem >= RowCount() || !tip.pszText || tip.cchTextMax <= 0) return;
        const std::wstring& hint = rows_[tip.iItem].Hint;
        // No hint: the control shows what it put there (a cut label's full text, or nothing).
        // A hint replaces that text rather than adding to it.
        if (hint.empty()) return;
        const size_t length = std::min(hint.size(), static_cast<size_t>(tip.cchTextMax - 1));
        std::copy_n(hint.c_str(), length, tip.pszText);
        tip.pszText[length] = L'\0';
        return;
    }
    default:
        return;
    }
}

void TListView::TakeUserSelection()
{
    if (!handle_ || IsDestroying()) return;
    const int now = WindowSelection();
    if (now < 0 && KeepSelection && selected_ >= 0 && selected_ < RowCount()) {
        TValueScope<bool> own(ownChange_, true);
        ShowSelection(selected_);
        return;
    }
    if (now == selected_) return;
    selected_ = now;
    DoSelectItem();
}

void TListView::DoSelectItem()
{
    if (OnSelectItem) OnSelectItem(this);
}

void TListView::KeepWindowState()
{
    if (!handle_) return;
    for (int c = 0; c < ColumnCount(); ++c) columns_[c].Width = WindowColumnWidth(c);
    // A change of the user's still waiting for its check is taken without an event: the
    // window it was made in is going.
    selected_ = WindowSelection();
}

void TListView::FitColumn(int column, const std::vector<std::wstring>& texts)
{
    CheckColumn(column);
    columns_[column].FitTexts = texts;
    FitColumnsInWindow();
}

int TListView::MeasuredWidth(int column) const
{
    // The control's own measure in its font; a cell and a header item each keep 6 pixels (at
    // 96 dpi) free on both sides of their text.
    auto width = [this](const std::wstring& text) {
        return static_cast<int>(::SendMessageW(handle_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    int cell = 0;
    for (const std::wstring& text : columns_[column].FitTexts) cell = std::max(cell, width(text));
    return std::max(width(columns_[column].Caption), cell + ImageRoom(column)) + ScaleValue(14);
}

void TListView::FitColumnsInWindow()
{
    if (!handle_ || ColumnCount() == 0) return;
    TValueScope<bool> own(ownChange_, true);
    int used = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        const bool fitted = !columns_[c].FitTexts.empty();
        const bool last = c == ColumnCount() - 1;
        int width = fitted ? MeasuredWidth(c)
                           : static_cast<int>(::SendMessageW(handle_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        if (last && FillLastColumn) {
            RECT client{};
            ::GetClientRect(handle_, &client);
            width = std::max(width, static_cast<int>(client.right) - used);
        }
        if (fitted || (last && FillLastColumn))
            ::SendMessageW(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(width, 0));
        used += width;
    }
}
