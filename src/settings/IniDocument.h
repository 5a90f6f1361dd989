#pragma once
// The lines of an INI file, found and changed by the rules of the Windows profile functions:
// "[Section]" lines open sections, "Key=Value" lines hold values, names compare without case,
// a new key goes to the end of its section, a new section to the end of the file, and every
// other line (comments, blank or unknown lines) stays as it is. Free of <windows.h>.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest string a read returns, as the profile functions' 2048-character buffer allows.
constexpr size_t MaxIniValueLength = 2047;
// The longest value a long read returns whole (a program's environment, arguments, paths);
// a longer one is refused, never cut.
constexpr size_t MaxLongIniValueLength = 64 * 1024;

class TIniDocument {
public:
    TIniDocument() = default;
    // Splits `text` at CR LF, CR or LF; the first line break found is the one new lines get.
    explicit TIniDocument(std::wstring_view text);

    // The value of the first `key` in the first section `section`, blanks around it and one pair
    // of enclosing quotes removed, cut at MaxIniValueLength; empty when the key is absent.
    std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;
    // The same without the cut: the value as long as it stands in the file.
    std::optional<std::wstring> WholeValue(std::wstring_view section, std::wstring_view key) const;
    bool ValueExists(std::wstring_view section, std::wstring_view key) const;

    // Replaces the value in place, or appends the key to its section, or the section to the end.
    // A line break in `value` becomes a blank: it would start a line of its own.
    void SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    bool SectionExists(std::wstring_view section) const;
    // Removes the first section of that name with every line up to the next section, as the
    // profile functions do for a write without key.
    void EraseSection(std::wstring_view section);

    // The whole text, with the document's line break.
    std::wstring Text() const;

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        std::wstring Text;
        TLineKind Kind = TLineKind::Other;
        std::wstring Name;  // section or key name, blanks removed
    };

    static TLine ParseLine(std::wstring text);
    // Index of the section's header line, or of the key's line within the section.
    std::optional<size_t> FindSection(std::wstring_view section) const;
    std::optional<size_t> FindKey(size_t sectionLine, std::wstring_view key) const;

    std::vector<TLine> lines_;
    std::wstring lineBreak_ = L"\r\n";
    bool endsWithLineBreak_ = true;
};
