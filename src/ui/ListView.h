#pragma once
// The system's list view in report view: columns with captions, rows of one text per column,
// one selected row or none (shown also while the control has no focus, across the whole row),
// and a hint per row that the row's tool tip shows. The control keeps every row, column and
// the selection itself and puts them on its window whenever one is made.
#include <functional>
#include <string>
#include <vector>
#include "ui/WinControl.h"

class TImageList;

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* AOwner);

    // Columns. Widths are designed at 96 dpi and shown scaled to the control's DPI.
    int AddColumn(const std::wstring& caption, int width);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const std::wstring& ColumnCaption(int column) const;
    // The width as shown now, the user's dragging included, in 96-dpi pixels.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    // Rows. A row has one text per column: missing texts are empty, more texts than columns
    // are an error (ERangeError), as is any index outside the rows or columns.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int AddRow(const std::vector<std::wstring>& cells, const std::wstring& hint = {});
    // Puts the row before `row`; RowCount() appends.
    void InsertRow(int row, const std::vector<std::wstring>& cells, const std::wstring& hint = {});
    // A deleted selected row leaves no row selected; no event is fired.
    void DeleteRow(int row);
    void Clear();
    const std::wstring& Cell(int row, int column) const;
    // A text equal to the one shown changes nothing and paints nothing.
    void SetCell(int row, int column, const std::wstring& text);
    // Every text of the row, each painted only when it changed.
    void SetRow(int row, const std::vector<std::wstring>& cells);
    // Shown as the row's tool tip, in place of the first column's text; empty for none.
    const std::wstring& RowHint(int row) const;
    void SetRowHint(int row, const std::wstring& hint);

    // Small images beside the texts of one column, one or none per row. The list shows them in
    // the size for its DPI (the image list loads them again for it); `images` is not owned and
    // outlives the list's window. The widths of that column and of the first (where the control
    // keeps a place for an image on every row) grow by an image's, so their texts keep their room.
    void SetImages(TImageList* images, int column);
    // The index of the row's image in that column, -1 for none. An unchanged index paints nothing.
    int RowImage(int row) const;
    void SetRowImage(int row, int image);

    // The selected row, -1 for none.
    int ItemIndex() const;
    // Selects the row and scrolls it into view; an index outside the rows selects none. Fires
    // no event, so whoever shows a row's data can select it without hearing back from it.
    void SetItemIndex(int row);

    // Fired when the user changes the selection (mouse, keys), once per change, after the
    // control has taken it; never by SetItemIndex, DeleteRow or Clear.
    TNotifyEvent OnSelectItem;
    // A click on no row leaves the selected row selected (no event): the control shows a
    // selected row whenever the program has selected one.
    bool KeepSelection = false;
    // A row was double-clicked, or Enter pressed on it.
    TNotifyEvent OnItemActivate;
    // A key went down while the control had the focus (VK_DELETE ...).
    std::function<void(TObject* Sender, WORD key)> OnKeyDown;
    // A right click on a row, or the keyboard's menu key with a row selected: the screen point
    // where a menu for the selected row belongs.
    std::function<void(TObject* Sender, POINT screen)> OnContextPopup;

    // The widest text a column must show without cutting it, in the list's font at its DPI:
    // its width becomes the widest of these and its caption, measured anew at every DPI.
    void FitColumn(int column, const std::vector<std::wstring>& texts);
    // The last column takes the room the others leave.
    bool FillLastColumn = false;

    void WndProc(TMessage& msg) override;

protected:
    virtual void DoSelectItem();

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void CNNotify(NMHDR& header, TMessage& msg) override;
    void ChangeScale(int toPPI, int fromPPI) override;

private:
    struct TColumn {
        std::wstring Caption;
        int Width;  // at 96 dpi
        std::vector<std::wstring> FitTexts;  // measured at each DPI in place of Width, when given
    };
    struct TRow {
        std::vector<std::wstring> Cells;  // one per column
        std::wstring Hint;
        int Image = -1;
    };

    void CheckRow(int row) const;
    void CheckColumn(int column) const;
    TRow MakeRow(const std::vector<std::wstring>& cells, const std::wstring& hint) const;

    void FillWindow();
    void InsertColumnInWindow(int column);
    void InsertRowInWindow(int row);
    void SetTextInWindow(int row, int column);
    // The image list at the window's DPI, and the row's image.
    void ShowImages();
    // What a column needs for images beside its texts, in pixels of the window's DPI.
    int ImageRoom(int column) const;
    void SetImageInWindow(int row);
    void ShowSelection(int row);
    void ShowColumnWidth(int column);
    int WindowSelection() const;
    // The width the window shows, in 96-dpi pixels: the designed one while the window shows
    // just that scaled, so scaling back and forth never drifts.
    int WindowColumnWidth(int column) const;
    // Takes what the user changed in the window (widths, selection) before it goes.
    void KeepWindowState();
    // After the user's change of the selection has settled: fires the event when it differs.
    void TakeUserSelection();
    // The widths of the fitted columns and the last one, in pixels of the window's DPI.
    void FitColumnsInWindow();
    int MeasuredWidth(int column) const;

    std::vector<TColumn> columns_;
    std::vector<TRow> rows_;
    TImageList* images_ = nullptr;
    int imageColumn_ = 0;
    // The selection as the program knows it: set by it, or taken from the user with an event.
    int selected_ = -1;
    // Set while the control changes its window, so the notifications that brings are its own.
    bool ownChange_ = false;
    bool selectionCheckPosted_ = false;
};
