#pragma once
// The system's rich edit control (Msftedit.dll, loaded from the system folder by full path).
// Its content is a list of rows; every row the program adds ends with a paragraph mark, so an
// empty row is a row and the next one is appended without looking at what is there.
#include <optional>
#include <string>
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/WinControl.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner);

    // Saves and loads plain text (UTF-8) instead of rich text; the rows keep their colours in
    // the control either way.
    bool PlainText = false;
    // Whether the selection disappears while the control has no focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle bars);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // The most characters the control takes; the system's default is far below a log's needs.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // In per cent.
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);

    // The whole content with the rows' line breaks as CR LF, a final row not followed by one.
    std::wstring Caption() const override;

    // The rows.
    int LineCount();
    std::wstring Line(int index);
    void DeleteLine(int index);
    // Appends a row in the insertion point's format, or in its own colour and style.
    void AddLine(const std::wstring& row);
    void AddLine(const std::wstring& row, TColor color, TFontStyles style);
    // Every row followed by CR LF.
    std::wstring LinesText() const;

    // The insertion point and what text typed or added there looks like.
    int SelStart();
    void SetSelStart(int position);
    // Puts the insertion point after the last character.
    void SelectEnd();
    TColor SelColor();
    void SetSelColor(TColor color);
    TFontStyles SelStyle();
    void SetSelStyle(TFontStyles style);

    void Clear();
    void SelectAll();
    void CopyToClipboard();

    // Rich text, or UTF-8 with a byte-order mark while PlainText; the file is replaced in one
    // step. Throws EInOutError (or EFCreateError) when it cannot be written.
    void SaveToFile(const std::wstring& fileName);
    // Replaces the content with the file's; plain text in any encoding with a mark, else ANSI.
    // Throws EInOutError when it cannot be read.
    void LoadFromFile(const std::wstring& fileName);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void CNCommand(WORD code) override;

private:
    int TextLength() const;
    void ApplyOptions();
    void ApplyDefaultFormat();
    void SetContent(const std::wstring& text);
    // Appends `row` and a paragraph mark at the end; with `format` the new text takes it.
    struct TRowFormat {
        TColor Color;
        TFontStyles Style;
    };
    void AppendRow(const std::wstring& row, const TRowFormat* format);
    // Whether the text ends inside a row (typed or loaded without a final break); looked at
    // by reading the last character.
    bool LastRowOpen();
    // Text between two character positions.
    std::wstring TextRange(int first, int last);

    bool hideSelection_ = true;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    int maxLength_ = 0;
    int zoom_ = 100;
    // LastRowOpen as last known; none after a change the control did not make itself.
    std::optional<bool> lastRowOpen_;
    // Set while the control changes its own text, so EN_CHANGE tells only of the user's edits.
    bool ownChange_ = false;
};
