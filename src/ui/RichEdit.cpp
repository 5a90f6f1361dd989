/*
 * Holds the text in caption_ while there is no window and in the rich edit window once there is
 * one. CreateWnd sends the stored options, font and colour, then the text through SetContent;
 * DestroyWnd reads the text back. Appending rests on lastRowOpen_, the remembered answer to
 * whether the text stops in mid-row: changes made here run under ownChange_ and set or clear that
 * answer themselves, and CNCommand clears it after other edits. Files pass as RTF through two
 * stream callbacks, or as plain text through LinesText and SetContent.
 */
#include "ui/RichEdit.h"
#include <richedit.h>
#include <climits>
#include <cstdlib>
#include "io/Files.h"
#include "ui/DpiScale.h"
#include "ui/Exceptions.h"
#include "ui/Unicode.h"
#include "ui/ValueScope.h"

namespace {
const wchar_t kRichEditClass[] = L"RICHEDIT50W";

// The control's library, from the system folder by full path so no planted copy is taken. It
// stays loaded for the life of the process: a rich edit window may outlive any owner we could
// give the module, and a system library needs no unloading.
void LoadRichEditLibrary()
{
    // The static runs its initialiser once, so a failure is remembered too: every later call
    // throws without trying again.
    static const bool loaded = [] {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
        // A result of MAX_PATH or more is the size the call wanted, not a length, and the folder
        // was not written.
        if (length == 0 || length >= MAX_PATH) return false;
        const std::wstring path = std::wstring(folder, length) + L"\\msftedit.dll";
        return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr;
    }();
    if (!loaded) throw Exception(L"Cannot load the rich edit control (msftedit.dll)");
}

// EM_STREAMOUT's callback: appends the bytes to a std::string.
DWORD CALLBACK CollectBytes(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* written) noexcept
{
    // No exception may pass through the control's own frames, hence the catch-all. The nonzero
    // result reaches SaveToFile as the stream's dwError.
    try {
        reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                       static_cast<size_t>(count));
        *written = count;
        return 0;
    } catch (...) {
        *written = 0;
        return 1;  // out of memory: the control stops streaming
    }
}

// EM_STREAMIN's callback: hands out the bytes of a string_view, moving its start.
DWORD CALLBACK GiveBytes(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* read) noexcept
{
    auto* rest = reinterpret_cast<std::string_view*>(cookie);
    // At most count bytes go out at a time; once the view is empty n is 0, which tells the control
    // that the input has ended.
    const size_t n = std::min(rest->size(), static_cast<size_t>(count));
    std::copy_n(rest->data(), n, reinterpret_cast<char*>(buffer));
    rest->remove_prefix(n);
    *read = static_cast<LONG>(n);
    return 0;
}

// CR LF and lone LF become the control's own paragraph mark, CR.
std::wstring ToParagraphMarks(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Stepping over the CR leaves the LF to be pushed as a single CR, so "a\r\nb\nc" becomes
        // "a\rb\rc". A lone CR passes through unchanged.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        out.push_back(text[i] == L'\n' ? L'\r' : text[i]);
    }
    return out;
}

CHARFORMAT2W CharFormat(DWORD mask)
{
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = mask;
    return format;
}

// An effect named in the mask but not set in dwEffects is switched off, so a plain style also
// removes bold left from before.
constexpr DWORD kStyleMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;

DWORD StyleEffects(TFontStyles style)
{
    DWORD effects = 0;
    if (style & fsBold) effects |= CFE_BOLD;
    if (style & fsItalic) effects |= CFE_ITALIC;
    if (style & fsUnderline) effects |= CFE_UNDERLINE;
    if (style & fsStrikeOut) effects |= CFE_STRIKEOUT;
    return effects;
}
}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
}

void TRichEdit::CreateParams(TCreateParams& params)
{
    // The window class exists only once the library is loaded, so this comes before any creation.
    LoadRichEditLibrary();
    TWinControl::CreateParams(params);
    params.ClassName = kRichEditClass;
    params.Style |= ES_MULTILINE | ES_WANTRETURN;
    if (!hideSelection_) params.Style |= ES_NOHIDESEL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL | ES_AUTOVSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
    if (!wordWrap_) params.Style |= ES_AUTOHSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TRichEdit::CreateWnd()
{
    // The text goes in after the options: the window is made without it.
    const std::wstring text = caption_;
    caption_.clear();
    TWinControl::CreateWnd();
    caption_ = text;
    ApplyOptions();
    ApplyDefaultFormat();
    ColorChanged();
    SetContent(text);
}

void TRichEdit::DestroyWnd()
{
    // Made again later (a new parent): the rows come back, without their colours.
    if (handle_ && !IsDestroying()) caption_ = Caption();
    TWinControl::DestroyWnd();
}

void TRichEdit::ApplyOptions()
{
    // All options are sent again whichever one changed. A maxLength_ of 0 or less becomes INT_MAX,
    // a line width of 0 wraps at the window's edge where 1 turns wrapping off, and the zoom is a
    // ratio, so 150 is sent as 150/100.
    if (!handle_) return;
    ::SendMessageW(handle_, EM_EXLIMITTEXT, 0, maxLength_ > 0 ? maxLength_ : INT_MAX);
    ::SendMessageW(handle_, EM_SETTARGETDEVICE, 0, wordWrap_ ? 0 : 1);
    ::SendMessageW(handle_, EM_SETZOOM, static_cast<WPARAM>(zoom_), 100);
    // EN_CHANGE tells of the user's edits, after which the end of the text is looked at again.
    ::SendMessageW(handle_, EM_SETEVENTMASK, 0, ENM_CHANGE);
    ::SendMessageW(handle_, EM_SETOPTIONS, hideSelection_ ? ECOOP_AND : ECOOP_OR,
                   hideSelection_ ? ~static_cast<LPARAM>(ECO_NOHIDESEL) : ECO_NOHIDESEL);
}

void TRichEdit::ApplyDefaultFormat()
{
    if (!handle_) return;
    // Font heights may be negative, so the size is taken without its sign: -11 pixels at 96 DPI
    // give 11 * 1440 / 96 = 165 twips, or 8.25 points.
    CHARFORMAT2W format = CharFormat(CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR | kStyleMask);
    wcsncpy_s(format.szFaceName, LF_FACESIZE, Font().Name().c_str(), _TRUNCATE);
    // The pixel height in twips at the font's DPI: exact, where whole points would round
    // 8.25 down to 8.
    format.yHeight = ScaleForDpi(std::abs(Font().Height()), 1440, Font().PixelsPerInch());
    format.bCharSet = Font().Charset();
    format.crTextColor = ColorToRGB(Font().Color());
    format.dwEffects = StyleEffects(Font().Style());
    ::SendMessageW(handle_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void TRichEdit::FontChanged()
{
    TWinControl::FontChanged();
    ApplyDefaultFormat();
}

void TRichEdit::ColorChanged()
{
    TWinControl::ColorChanged();
    if (!handle_) return;
    if (Color() == clDefault)
        ::SendMessageW(handle_, EM_SETBKGNDCOLOR, 1, 0);  // the system's window colour
    else
        ::SendMessageW(handle_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TRichEdit::SetHideSelection(bool on)
{
    hideSelection_ = on;
    ApplyOptions();
}

void TRichEdit::SetScrollBars(TScrollStyle bars)
{
    if (bars == scrollBars_) return;
    scrollBars_ = bars;
    if (!handle_) return;
    TCreateParams params;
    CreateParams(params);
    RecreateStyles(params.Style, params.ExStyle);
}

void TRichEdit::SetWordWrap(bool on)
{
    wordWrap_ = on;
    ApplyOptions();
}

void TRichEdit::SetMaxLength(int length)
{
    maxLength_ = length;
    ApplyOptions();
}

void TRichEdit::SetZoom(int percent)
{
    zoom_ = percent;
    ApplyOptions();
}

// ---------------------------------------------------------------- content

int TRichEdit::TextLength() const
{
    if (!handle_) return static_cast<int>(caption_.size());
    // Each paragraph mark counts as one character here, which keeps the length in step with the
    // positions that TextRange and DeleteLine use. Code page 1200 is UTF-16.
    GETTEXTLENGTHEX query{GTL_NUMCHARS, 1200};
    return static_cast<int>(::SendMessageW(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
}

std::wstring TRichEdit::TextRange(int first, int last)
{
    if (last <= first) return L"";
    // One more character than asked for, because the control also writes a closing null; the
    // resize below cuts it off.
    std::wstring text(static_cast<size_t>(last - first) + 1, L'\0');
    TEXTRANGEW range{{first, last}, text.data()};
    const LRESULT copied = ::SendMessageW(Handle(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

void TRichEdit::SetContent(const std::wstring& text)
{
    std::wstring content = ToParagraphMarks(text);
    // The last row gets its mark, so "a" goes in as "a\r", while empty text stays empty and means
    // no rows rather than one empty row. That is why the end is known to be closed below.
    if (!content.empty() && content.back() != L'\r') content.push_back(L'\r');
    TValueScope<bool> ownChange(ownChange_, true);
    ::SetWindowTextW(Handle(), content.c_str());
    lastRowOpen_ = false;
}

void TRichEdit::CNCommand(WORD code)
{
    if (code == EN_CHANGE && !ownChange_) lastRowOpen_.reset();
}

std::wstring TRichEdit::Caption() const
{
    if (!handle_) return caption_;
    std::wstring text = LinesText();
    // LinesText closes any text that is not empty with CR LF, and only that last pair goes:
    // "a\r\nb\r\n" gives "a\r\nb".
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

void TRichEdit::CaptionChanged()
{
    if (handle_) SetContent(caption_);
}

int TRichEdit::LineCount()
{
    HWND hwnd = Handle();
    const int lines = static_cast<int>(::SendMessageW(hwnd, EM_GETLINECOUNT, 0, 0));
    // The control always shows a line after the last paragraph mark; empty, it is no row.
    const LRESULT lastStart = ::SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0);
    // EM_LINELENGTH takes a character position, not a line number. For "a\rb\r" the control counts
    // 3 lines, the last one empty, so 2 are returned; for "a\rb" it counts 2 and both stay; an
    // empty control gives 0.
    const bool lastEmpty = ::SendMessageW(hwnd, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0) == 0;
    return lastEmpty ? lines - 1 : lines;
}

std::wstring TRichEdit::Line(int index)
{
    if (index < 0 || index >= LineCount()) throw ERangeError(L"Line index out of bounds (" + std::to_wstring(index) + L")");
    HWND hwnd = Handle();
    const int start = static_cast<int>(::SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(index), 0));
    const int length = static_cast<int>(::SendMessageW(hwnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    return TextRange(start, start + length);
}

void TRichEdit::DeleteLine(int index)
{
    const int count = LineCount();
    if (index < 0 || index >= count) return;
    HWND hwnd = Handle();
    const LRESULT start = ::SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    // After the last line EM_LINEINDEX gives -1, and the range then runs to the end of the text.
    // Otherwise it stops at the next line's start, taking the mark along: for "a\rb\r" index 0
    // selects 0..2 and leaves "b\r".
    const LRESULT next = ::SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(index + 1), 0);
    CHARRANGE range{static_cast<LONG>(start), next >= 0 ? static_cast<LONG>(next) : TextLength()};
    TValueScope<bool> ownChange(ownChange_, true);
    ::SendMessageW(hwnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    // The text may now end in a different row, and ownChange_ kept CNCommand from noticing.
    lastRowOpen_.reset();
}

void TRichEdit::AddLine(const std::wstring& row)
{
    AppendRow(row, nullptr);
}

void TRichEdit::AddLine(const std::wstring& row, TColor color, TFontStyles style)
{
    const TRowFormat format{color, style};
    AppendRow(row, &format);
}

bool TRichEdit::LastRowOpen()
{
    const int length = TextLength();
    return length > 0 && TextRange(length - 1, length) != L"\r";
}

void TRichEdit::AppendRow(const std::wstring& row, const TRowFormat* format)
{
    // Only the end of the text is touched, never a position counted from its start: the cost
    // of a row stays the same however long the log grows.
    HWND hwnd = Handle();
    // Asked only when unknown; a run of added rows keeps the answer at false and skips the read.
    // With "ab" left open, adding "c" inserts "\rc\r" and gives two rows.
    if (!lastRowOpen_) lastRowOpen_ = LastRowOpen();
    TValueScope<bool> ownChange(ownChange_, true);
    SelectEnd();
    // The insertion point's format is what the inserted text takes.
    if (format) {
        // Face and size stay out of the mask, so a coloured row keeps those of the insertion
        // point.
        CHARFORMAT2W rowFormat = CharFormat(CFM_COLOR | kStyleMask);
        rowFormat.crTextColor = ColorToRGB(format->Color);
        rowFormat.dwEffects = StyleEffects(format->Style);
        ::SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&rowFormat));
    }
    // Text typed or loaded without a final break: the new row starts a paragraph of its own.
    const std::wstring text = (*lastRowOpen_ ? L"\r" : L"") + row + L"\r";
    ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    lastRowOpen_ = false;
}

std::wstring TRichEdit::LinesText() const
{
    if (!handle_) {
        std::wstring text = caption_;
        if (!text.empty() && !text.ends_with(L"\r\n")) text += L"\r\n";
        return text;
    }
    const int length = TextLength();
    // Each paragraph mark may become CR LF.
    std::wstring text(static_cast<size_t>(length) * 2 + 1, L'\0');
    GETTEXTEX query{};
    // cb is in bytes and includes the closing null: 3 characters give room for 7, which is 14
    // bytes.
    query.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    query.flags = GT_USECRLF;
    query.codepage = 1200;
    const LRESULT copied =
        ::SendMessageW(handle_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
    if (!text.empty() && !text.ends_with(L"\r\n")) text += L"\r\n";
    return text;
}

int TRichEdit::SelStart()
{
    CHARRANGE range{};
    ::SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMin;
}

void TRichEdit::SetSelStart(int position)
{
    CHARRANGE range{position, position};
    ::SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void TRichEdit::SelectEnd()
{
    // Both ends out of range put the caret after the last character, without counting there.
    CHARRANGE range{-1, -1};
    ::SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

TColor TRichEdit::SelColor()
{
    CHARFORMAT2W format = CharFormat(CFM_COLOR);
    ::SendMessageW(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // With the automatic colour crTextColor says nothing, so the system colour's name is returned.
    if (format.dwEffects & CFE_AUTOCOLOR) return clWindowText;
    return static_cast<TColor>(format.crTextColor);
}

void TRichEdit::SetSelColor(TColor color)
{
    CHARFORMAT2W format = CharFormat(CFM_COLOR);
    format.crTextColor = ColorToRGB(color);
    ::SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

TFontStyles TRichEdit::SelStyle()
{
    CHARFORMAT2W format = CharFormat(kStyleMask);
    ::SendMessageW(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    TFontStyles style = 0;
    if (format.dwEffects & CFE_BOLD) style |= fsBold;
    if (format.dwEffects & CFE_ITALIC) style |= fsItalic;
    if (format.dwEffects & CFE_UNDERLINE) style |= fsUnderline;
    if (format.dwEffects & CFE_STRIKEOUT) style |= fsStrikeOut;
    return style;
}

void TRichEdit::SetSelStyle(TFontStyles style)
{
    CHARFORMAT2W format = CharFormat(kStyleMask);
    format.dwEffects = StyleEffects(style);
    ::SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void TRichEdit::Clear()
{
    SetContent(L"");
}

void TRichEdit::SelectAll()
{
    CHARRANGE range{0, -1};
    ::SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void TRichEdit::CopyToClipboard()
{
    ::SendMessageW(Handle(), WM_COPY, 0, 0);
}

void TRichEdit::SaveToFile(const std::wstring& fileName)
{
    std::string bytes;
    if (PlainText) {
        bytes = "\xEF\xBB\xBF" + Utf8FromUtf16(LinesText());
    } else {
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&bytes), 0, &CollectBytes};
        ::SendMessageW(Handle(), EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        // Checked before the file is touched: a failed stream throws and leaves the old file as it
        // was.
        if (stream.dwError != 0) throw EInOutError(L"Cannot save the text of the control to " + fileName, stream.dwError);
    }
    ReplaceFileAtomically(fileName, bytes);
}

void TRichEdit::LoadFromFile(const std::wstring& fileName)
{
    // Reading comes first, so a file that cannot be read leaves the present content alone.
    const std::string bytes = ReadFileBytes(fileName);
    // The file's opening bytes decide: plain text loads as such even while PlainText is off, and
    // with it on RTF source appears as text.
    if (!PlainText && bytes.starts_with("{\\rtf")) {
        // The view points into bytes and shrinks as GiveBytes hands them out; both live until
        // EM_STREAMIN returns.
        std::string_view rest(bytes);
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rest), 0, &GiveBytes};
        TValueScope<bool> ownChange(ownChange_, true);
        ::SendMessageW(Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        // RTF may end with or without a paragraph mark, so the answer stays unknown until the next
        // AppendRow.
        lastRowOpen_.reset();
        return;
    }
    SetContent(TextFromBytes(bytes));
}
