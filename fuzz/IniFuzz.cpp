// Fuzz target for the INI reader, the one parser of outside input: any bytes are decoded,
// parsed, read as every kind of value, written back and read again. Every property below holds
// for every file; a broken one aborts, and libFuzzer keeps the input that broke it.
// Built natively (clang, libFuzzer, ASan, UBSan) by scripts/fuzz.sh.
#include <fuzzer/FuzzedDataProvider.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "settings/IniDocument.h"
#include "settings/IniEncoding.h"
#include "settings/IniValues.h"
#include "ui/Exceptions.h"

namespace {

const TFormatSettings DotSettings{L'.', L"M/d/yyyy"};
const TFormatSettings CommaSettings{L',', L"dd.MM.yyyy"};
const TFormatSettings* const AllSettings[] = {&DotSettings, &CommaSettings};

// Keeps the work per input bounded, so that long inputs do not slow the whole run down.
constexpr size_t MaxCheckedPairs = 256;
constexpr size_t MaxRewrittenPairs = 16;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "INI fuzz check failed: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what)
{
    if (!condition) Fail(what);
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// What a read gives back for the text after "=": blanks around it removed, then one pair of
// enclosing quotes, then cut to the longest value a read returns.
std::wstring ReadForm(std::wstring_view raw)
{
    std::wstring_view value = TrimIniBlanks(raw);
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::wstring(value.substr(0, MaxIniValueLength));
}

// What a read gives back after SetValue(value): line breaks became blanks first.
std::wstring WrittenForm(std::wstring_view value)
{
    std::wstring oneLine(value);
    for (wchar_t& c : oneLine)
        if (c == L'\r' || c == L'\n') c = L' ';
    return ReadForm(oneLine);
}

// A section or key name that a line of the file can hold and give back as it is.
bool RepresentableName(std::wstring_view name)
{
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return false;
    return name.find_first_of(L"=[];\r\n") == std::wstring_view::npos;
}

bool ValidUtf16(std::wstring_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<unsigned>(text[i]);
        if (unit > 0xFFFF) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || (static_cast<unsigned>(text[i + 1]) & 0xFC00) != 0xDC00) return false;
            ++i;
        }
    }
    return true;
}

struct TPair {
    std::wstring Section;
    std::wstring Key;
    // The value of the key's own line, when that line is the one a read finds: the first key of
    // that name in the first section of that name.
    std::optional<std::wstring> LineValue;
};

// Every key that stands in a section, found by reading the lines independently of the parser.
std::vector<TPair> FindPairs(std::wstring_view text)
{
    std::vector<TPair> pairs;
    std::vector<std::wstring> sectionsSeen;
    std::vector<std::wstring> keysInSection;
    bool inSection = false;
    bool firstOfItsName = false;
    std::wstring section;
    size_t start = 0;
    while (start <= text.size() && pairs.size() < MaxCheckedPairs) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring_view line = text.substr(start, end - start);
        start = end + (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n' ? 2 : 1);

        const std::wstring_view content = TrimIniBlanks(line);
        if (content.empty() || content.front() == L';') continue;
        if (content.front() == L'[') {
            const size_t close = content.find(L']');
            if (close == std::wstring_view::npos) continue;
            section = TrimIniBlanks(content.substr(1, close - 1));
            inSection = true;
            firstOfItsName = true;
            for (const std::wstring& seen : sectionsSeen)
                if (SameIniName(seen, section)) firstOfItsName = false;
            sectionsSeen.push_back(section);
            keysInSection.clear();
            continue;
        }
        const size_t equals = content.find(L'=');
        if (!inSection || equals == std::wstring_view::npos) continue;
        TPair pair{section, std::wstring(TrimIniBlanks(content.substr(0, equals))), std::nullopt};
        bool firstKey = true;
        for (const std::wstring& seen : keysInSection)
            if (SameIniName(seen, pair.Key)) firstKey = false;
        keysInSection.push_back(pair.Key);
        if (firstOfItsName && firstKey) pair.LineValue = ReadForm(content.substr(equals + 1));
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

void CheckIntegerText(int value)
{
    const auto back = ParseIniInteger(IntegerToIniText(value));
    Check(back && *back == value, "IntegerToIniText -> ParseIniInteger");
}

void CheckFloatText(double value)
{
    if (!std::isfinite(value)) return;
    for (const TFormatSettings* settings : AllSettings) {
        const std::wstring text = FloatToIniText(value, *settings);
        const auto back = ParseIniFloat(text, *settings);
        Check(back.has_value(), "FloatToIniText -> ParseIniFloat gives nothing");
        Check(FloatToIniText(*back, *settings) == text, "FloatToIniText -> ParseIniFloat -> FloatToIniText");
    }
}

void CheckColorText(TColor value)
{
    TColor back = 0;
    try {
        back = IniTextToColor(ColorToIniText(value));
    } catch (const EConvertError&) {
        Fail("ColorToIniText -> IniTextToColor throws");
    }
    Check(back == value, "ColorToIniText -> IniTextToColor");
}

// Reads one value as every kind the program stores; whatever parses must also write and read
// back to the same.
void ReadAsEveryKind(const std::wstring& value)
{
    if (const auto integer = ParseIniInteger(value)) CheckIntegerText(*integer);
    for (const TFormatSettings* settings : AllSettings) {
        if (const auto number = ParseIniFloat(value, *settings)) {
            Check(std::isfinite(*number), "ParseIniFloat gives a number that is not finite");
            CheckFloatText(*number);
        }
        if (const auto date = ParseIniDate(value, *settings)) {
            const auto back = ParseIniDate(DateToIniText(*date, *settings), *settings);
            Check(back && *back == *date, "ParseIniDate -> DateToIniText -> ParseIniDate");
        }
    }
    try {
        CheckColorText(IniTextToColor(value));
    } catch (const EConvertError&) {
    }
}

std::vector<std::optional<std::wstring>> ValuesOf(const TIniDocument& document, const std::vector<TPair>& pairs)
{
    std::vector<std::optional<std::wstring>> values;
    values.reserve(pairs.size());
    for (const TPair& pair : pairs) values.push_back(document.Value(pair.Section, pair.Key));
    return values;
}

// Writes `value` and checks that it reads back in its written form and that no other key changed.
// `values` holds what each pair reads before the write and is brought up to date.
void CheckWrite(TIniDocument& document, const std::vector<TPair>& pairs, std::vector<std::optional<std::wstring>>& values,
                const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    if (!RepresentableName(section) || !RepresentableName(key)) return;
    document.SetValue(section, key, value);
    const auto read = document.Value(section, key);
    Check(read && *read == WrittenForm(value), "SetValue -> Value");
    auto after = ValuesOf(document, pairs);
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (SameIniName(pairs[i].Section, section) && SameIniName(pairs[i].Key, key)) continue;
        Check(values[i] == after[i], "SetValue changed another key");
    }
    values = std::move(after);
    // What was written survives the file's text.
    const TIniDocument reread(document.Text());
    Check(reread.Value(section, key) == read, "SetValue -> Text -> Value");
}

void CheckEncodings(const std::wstring& text)
{
    for (const TIniEncoding encoding : {TIniEncoding::Utf16LE, TIniEncoding::Utf16BE}) {
        const auto back = DecodeUnicodeIni(EncodeUnicodeIni(text, encoding));
        Check(back && back->Text == text && back->Encoding == encoding, "UTF-16 encode -> decode");
    }
    if (!ValidUtf16(text)) return;
    const auto marked = DecodeUnicodeIni(EncodeUnicodeIni(text, TIniEncoding::Utf8Bom));
    Check(marked && marked->Text == text && marked->Encoding == TIniEncoding::Utf8Bom, "UTF-8 with mark encode -> decode");
    // A text that begins with U+FEFF reads back as marked UTF-8; such a text only ever comes from
    // a file that had a mark, and it is written back with the mark it had.
    if (!text.empty() && text.front() == 0xFEFF) return;
    const auto plain = DecodeUnicodeIni(EncodeUnicodeIni(text, TIniEncoding::Utf8));
    Check(plain && plain->Text == text && plain->Encoding == TIniEncoding::Utf8, "UTF-8 encode -> decode");
}

// A name or value from the input: one byte per character, or two (UTF-16LE), so that the
// characters beyond Latin-1 and lone surrogates come up too.
std::wstring ConsumeText(FuzzedDataProvider& input)
{
    const bool wide = input.ConsumeBool();
    const std::string bytes = input.ConsumeRandomLengthString(wide ? 128 : 64);
    std::wstring text;
    if (wide) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        for (const char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text;
    if (auto decoded = DecodeUnicodeIni(bytes)) {
        text = std::move(decoded->Text);
    } else {
        // Not UTF-8: the program reads it in the ANSI code page; Latin-1 stands in for that here.
        for (const char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    CheckEncodings(text);

    const TIniDocument document(text);
    const std::vector<TPair> pairs = FindPairs(text);
    const auto values = ValuesOf(document, pairs);
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].LineValue) Check(values[i] == pairs[i].LineValue, "Value differs from its line");
        if (values[i]) ReadAsEveryKind(*values[i]);
    }

    // The text written back parses to the same values, and writing it again changes nothing.
    const std::wstring written = document.Text();
    const TIniDocument reread(written);
    Check(ValuesOf(reread, pairs) == values, "Text -> parse gives other values");
    Check(reread.Text() == written, "Text -> parse -> Text differs");

    // Writes with names and values from the input, into the document the input made.
    TIniDocument changed(text);
    FuzzedDataProvider input(data, size);
    const std::wstring section = ConsumeText(input);
    const std::wstring key = ConsumeText(input);
    const std::wstring value = ConsumeText(input);
    auto current = values;
    CheckWrite(changed, pairs, current, section, key, value);
    // The same value repeated past the longest value a read returns, which the inputs the
    // fuzzer makes seldom reach by themselves.
    std::wstring longValue;
    while (!value.empty() && longValue.size() <= MaxIniValueLength) longValue += value;
    CheckWrite(changed, pairs, current, section, key, longValue);
    // The file's own keys get each other's values, quoted: replacing in place.
    for (size_t i = 0; i < pairs.size() && i < MaxRewrittenPairs; ++i) {
        const auto& other = values[(i + 1) % pairs.size()];
        CheckWrite(changed, pairs, current, pairs[i].Section, pairs[i].Key, L" \"" + other.value_or(value) + L"\" ");
    }

    CheckIntegerText(input.ConsumeIntegral<int>());
    CheckColorText(input.ConsumeIntegral<TColor>());
    double number = 0;
    const auto numberBytes = input.ConsumeBytes<uint8_t>(sizeof number);
    if (numberBytes.size() == sizeof number) {
        std::memcpy(&number, numberBytes.data(), sizeof number);
        CheckFloatText(number);
    }
    return 0;
}
