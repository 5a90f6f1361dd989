/*
 * Keeps an INI text as a list of parsed lines, so that an edit touches single lines and the others
 * keep their text. The constructor splits the text and ParseLine classifies each piece; lookups go
 * through FindSection and then FindKey, which starts from the header's index. Reads cut the value
 * out of the stored line on demand, while SetValue and EraseSection change the list itself. Text
 * joins the lines again with one common line break. An index from a lookup holds only until the
 * list changes.
 */
#include "settings/IniDocument.h"
#include "settings/IniValues.h"

TIniDocument::TIniDocument(std::wstring_view text)
{
    size_t start = 0;
    bool breakSeen = false;
    while (start < text.size()) {
        const size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines_.push_back(ParseLine(std::wstring(text.substr(start))));
            endsWithLineBreak_ = false;
            return;
        }
        // The bound is tested before the next character is looked at, so a CR at the very end
        // counts as a break of length 1. For "a\r\nb" the break is at 1 with length 2, and the
        // next line starts at 3.
        const size_t breakLength = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1;
        if (!breakSeen) {
            lineBreak_ = std::wstring(text.substr(end, breakLength));
            breakSeen = true;
        }
        lines_.push_back(ParseLine(std::wstring(text.substr(start, end - start))));
        start = end + breakLength;
    }
}

// A line that fits no pattern, such as "[" without "]" or text without "=", stays Other and is
// only carried along. Text after the "]" stays in Text but is no part of the name.
TIniDocument::TLine TIniDocument::ParseLine(std::wstring text)
{
    // Moved in before trimming, because `content` is a view into line.Text.
    TLine line{std::move(text)};
    const std::wstring_view content = TrimIniBlanks(line.Text);
    if (content.empty() || content.front() == L';') return line;
    if (content.front() == L'[') {
        const size_t close = content.find(L']');
        if (close != std::wstring_view::npos) {
            line.Kind = TLineKind::Section;
            line.Name = TrimIniBlanks(content.substr(1, close - 1));
        }
        return line;
    }
    const size_t equals = content.find(L'=');
    if (equals != std::wstring_view::npos) {
        line.Kind = TLineKind::Key;
        line.Name = TrimIniBlanks(content.substr(0, equals));
    }
    return line;
}

std::optional<size_t> TIniDocument::FindSection(std::wstring_view section) const
{
    const std::wstring_view name = TrimIniBlanks(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].Kind == TLineKind::Section && SameIniName(lines_[i].Name, name)) return i;
    return std::nullopt;
}

std::optional<size_t> TIniDocument::FindKey(size_t sectionLine, std::wstring_view key) const
{
    const std::wstring_view name = TrimIniBlanks(key);
    // Ends at the next header, so a second section of the same name is not searched.
    for (size_t i = sectionLine + 1; i < lines_.size() && lines_[i].Kind != TLineKind::Section; ++i)
        if (lines_[i].Kind == TLineKind::Key && SameIniName(lines_[i].Name, name)) return i;
    return std::nullopt;
}

std::optional<std::wstring> TIniDocument::Value(std::wstring_view section, std::wstring_view key) const
{
    std::optional<std::wstring> value = WholeValue(section, key);
    if (value && value->size() > MaxIniValueLength) value->resize(MaxIniValueLength);
    return value;
}

std::optional<std::wstring> TIniDocument::WholeValue(std::wstring_view section, std::wstring_view key) const
{
    const auto sectionLine = FindSection(section);
    if (!sectionLine) return std::nullopt;
    const auto keyLine = FindKey(*sectionLine, key);
    if (!keyLine) return std::nullopt;
    const std::wstring& text = lines_[*keyLine].Text;
    // A Key line holds at least one "=", so the search finds it. The first one divides the line:
    // "a=b=c" has the value "b=c".
    std::wstring_view value = TrimIniBlanks(std::wstring_view(text).substr(text.find(L'=') + 1));
    // The size test keeps a lone quote character from serving as both ends of a pair.
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::wstring(value);
}

bool TIniDocument::SectionExists(std::wstring_view section) const
{
    return FindSection(section).has_value();
}

void TIniDocument::EraseSection(std::wstring_view section)
{
    const auto first = FindSection(section);
    if (!first) return;
    size_t last = *first + 1;
    while (last < lines_.size() && lines_[last].Kind != TLineKind::Section) ++last;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*first), lines_.begin() + static_cast<std::ptrdiff_t>(last));
}

bool TIniDocument::ValueExists(std::wstring_view section, std::wstring_view key) const
{
    return Value(section, key).has_value();
}

void TIniDocument::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    std::wstring oneLine(value);
    for (wchar_t& c : oneLine)
        if (c == L'\r' || c == L'\n') c = L' ';

    const auto sectionLine = FindSection(section);
    if (!sectionLine) {
        lines_.push_back(ParseLine(L"[" + std::wstring(TrimIniBlanks(section)) + L"]"));
        lines_.push_back(ParseLine(std::wstring(TrimIniBlanks(key)) + L"=" + oneLine));
        endsWithLineBreak_ = true;
        return;
    }
    if (const auto keyLine = FindKey(*sectionLine, key)) {
        // The key keeps the spelling it has in the file.
        TLine& line = lines_[*keyLine];
        // Kind and Name stay valid, since only the part after the name changes; blanks around the
        // old "=" are dropped.
        line.Text = line.Name + L"=" + oneLine;
        return;
    }
    // After the section's last line that is not blank, so a blank line before the next section stays there.
    size_t insertAt = *sectionLine + 1;
    for (size_t i = *sectionLine + 1; i < lines_.size() && lines_[i].Kind != TLineKind::Section; ++i)
        if (!TrimIniBlanks(lines_[i].Text).empty()) insertAt = i + 1;
    // The new line becomes the last one and is closed with a break, even if the file had none
    // there.
    if (insertAt == lines_.size()) endsWithLineBreak_ = true;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  ParseLine(std::wstring(TrimIniBlanks(key)) + L"=" + oneLine));
}

std::wstring TIniDocument::Text() const
{
    std::wstring text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].Text;
        // Without the flag the last line stays open, as it was read. An empty list gives an empty
        // text, whatever the flag says.
        if (i + 1 < lines_.size() || endsWithLineBreak_) text += lineBreak_;
    }
    return text;
}
