/*
 * Turns JSON text into a TJson tree and a tree back into text. ParseJson hands the UTF-8 bytes to
 * a reader that descends by recursion, one method per kind of value, sharing a single position
 * that moves forward through the text; a failure at any depth passes up as false and discards the
 * partly built tree. Strings are UTF-16 in the tree, so text is decoded on reading and encoded
 * again on writing. Both writers share one recursive function, where the indent argument alone
 * decides between the compact and the laid-out form.
 */
#include "app/control/Json.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include "ui/Unicode.h"

// The reference points into the vector, so it holds only until the next Add to the same array may
// move the items.
TJson& TJson::Add(TJson item)
{
    items_.push_back(std::move(item));
    return items_.back();
}

// Searches from the front, so building an object of n members this way takes time that grows with
// n squared. A name already there keeps its place in the order and only its value changes.
TJson& TJson::Set(const std::wstring& name, TJson value)
{
    for (auto& member : members_)
        if (member.first == name) return member.second = std::move(value);
    members_.emplace_back(name, std::move(value));
    return members_.back().second;
}

TJson& TJson::AddMember(std::wstring name, TJson value)
{
    members_.emplace_back(std::move(name), std::move(value));
    return members_.back().second;
}

// The pointer refers into this object and is good only until its members change.
const TJson* TJson::Find(const std::wstring& name) const
{
    for (const auto& member : members_)
        if (member.first == name) return &member.second;
    return nullptr;
}

namespace {
// Bounds the recursion of the reader, so a text of nothing but opening brackets ends in a refusal
// instead of using up the stack.
constexpr int kMaxJsonDepth = 32;

// Windows' wide strings hold UTF-16, so a point above 0xFFFF becomes two units. For U+1F600 the
// rest is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
void AppendUtf16Unit(std::wstring& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

// The code point at `at` (moved past it); nothing for an invalid or overlong sequence.
std::optional<char32_t> DecodeUtf8Point(std::string_view bytes, size_t& at)
{
    // Without the cast a byte from 0x80 up could be negative as a char and compare as less than
    // 0x80.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    int more = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte would lie at `at + more`, so this must be checked before the loop
    // reads it.
    if (at + more >= bytes.size()) return std::nullopt;
    for (int i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each further byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // The smallest point that needs this many further bytes, indexed by `more`. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong; surrogate halves and points past 0x10FFFF go the
    // same way.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    at += static_cast<size_t>(more) + 1;
    return c;
}

// Keeps a view of the text, not a copy, so the caller's bytes must outlive the reader. Its
// position never passes the end of the text, which the methods rely on when they take a substring
// from it.
class TJsonReader {
public:
    explicit TJsonReader(std::string_view text) : text_(text) {}

    std::optional<TJson> Document()
    {
        TJson value;
        if (!Value(value, 0)) return std::nullopt;
        SkipSpace();
        // Anything left after the one value makes the text malformed, which also catches a number
        // such as 01: the 0 is read as the value and the 1 remains.
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void SkipSpace()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c)
    {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Skips no white space first, unlike Take, so the word must begin exactly at the current
    // position.
    bool Word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(TJson& out, int depth)
    {
        // The outermost value has depth 0 and each container passes depth + 1, so a value at depth
        // 32 is still read and one at 33 is refused.
        if (depth > kMaxJsonDepth) return false;
        SkipSpace();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        case '{': return ObjectValue(out, depth);
        case '[': return ArrayValue(out, depth);
        case '"': {
            std::wstring s;
            if (!StringValue(s)) return false;
            out = TJson(std::move(s));
            return true;
        }
        case 't': out = TJson(true); return Word("true");
        case 'f': out = TJson(false); return Word("false");
        case 'n': out = TJson(); return Word("null");
        // Any other character goes to the number reader, which refuses what starts with neither a
        // minus nor a digit. That is how the closing bracket in [1,] is caught.
        default: return NumberValue(out);
        }
    }

    bool ObjectValue(TJson& out, int depth)
    {
        ++at_;
        out = TJson::Object();
        if (Take('}')) return true;
        // Names seen so far: a duplicate is found in constant time, so an object of many
        // members is read in linear time.
        std::unordered_set<std::wstring> names;
        do {
            SkipSpace();
            std::wstring name;
            if (at_ >= text_.size() || text_[at_] != '"' || !StringValue(name)) return false;
            // The set takes a copy of the name, which leaves the original free to be moved into
            // the member below.
            if (!names.insert(name).second || !Take(':')) return false;
            TJson value;
            if (!Value(value, depth + 1)) return false;
            out.AddMember(std::move(name), std::move(value));
        } while (Take(','));
        return Take('}');
    }

    bool ArrayValue(TJson& out, int depth)
    {
        ++at_;
        out = TJson::Array();
        if (Take(']')) return true;
        do {
            TJson value;
            if (!Value(value, depth + 1)) return false;
            out.Add(std::move(value));
        } while (Take(','));
        return Take(']');
    }

    // Reads exactly four hex digits, four bits at a time, so 00e9 gives 0xE9. On a wrong digit the
    // position has already moved, which does no harm because the whole parse then fails.
    bool Hex4(unsigned& value)
    {
        if (at_ + 4 > text_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    // Entered with the position on the opening quote; on success it ends just past the closing
    // one. Running out of text before that quote is a failure.
    bool StringValue(std::wstring& out)
    {
        ++at_;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            // A raw control character, line feed included, must be written as an escape inside a
            // string.
            if (c < 0x20) return false;
            if (c != '\\') {
                const auto point = DecodeUtf8Point(text_, at_);
                if (!point) return false;
                AppendUtf16Unit(out, *point);
                continue;
            }
            if (++at_ >= text_.size()) return false;
            switch (text_[at_++]) {
            case '"': out += L'"'; break;
            case '\\': out += L'\\'; break;
            case '/': out += L'/'; break;
            case 'b': out += L'\b'; break;
            case 'f': out += L'\f'; break;
            case 'n': out += L'\n'; break;
            case 'r': out += L'\r'; break;
            case 't': out += L'\t'; break;
            case 'u': {
                unsigned unit = 0;
                if (!Hex4(unit)) return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low half without its high one
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    unsigned low = 0;
                    if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    out += static_cast<wchar_t>(unit);
                    out += static_cast<wchar_t>(low);
                } else {
                    out += static_cast<wchar_t>(unit);
                }
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    // Walks the JSON number grammar first and converts afterwards, since strtod alone would also
    // accept forms JSON lacks, such as hex, inf or a leading plus.
    bool NumberValue(TJson& out)
    {
        const size_t start = at_;
        auto digits = [this] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0') {
            // A leading zero stands alone, so no further digits are consumed after it.
            ++at_;
        } else if (digits() == 0) {
            return false;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (digits() == 0) return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) return false;
        }
        // strtod needs a terminating null, which a string_view does not promise, hence the copy.
        const std::string number(text_.substr(start, at_ - start));
        const double value = std::strtod(number.c_str(), nullptr);
        // A number too large for a double, such as 1e999, comes back as infinity and is refused.
        if (!std::isfinite(value)) return false;
        out = TJson(value);
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

void WriteJsonString(std::string& out, const std::wstring& text)
{
    out += '"';
    const std::string utf8 = Utf8FromUtf16(text);
    for (const char ch : utf8) {
        // The bytes of a non-ASCII character are all 0x80 or above, so as unsigned values they
        // match no case here and pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                // The escape takes six characters and the terminating null, seven in all.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// `indent` < 0: compact; else the depth of `json`, each level two spaces.
void WriteJsonValue(std::string& out, const TJson& json, int indent = -1)
{
    const bool laidOut = indent >= 0;
    // Compact mode hands -1 down, so nested values stay compact too.
    const int inner = laidOut ? indent + 1 : -1;
    auto newLine = [&](int depth) {
        if (!laidOut) return;
        out += '\n';
        out.append(static_cast<size_t>(depth) * 2, ' ');
    };
    switch (json.Kind()) {
    case TJson::TKind::Null: out += "null"; break;
    case TJson::TKind::Bool: out += json.Bool() ? "true" : "false"; break;
    case TJson::TKind::Number: {
        // Whole numbers below 1e15 print in plain digits, so 100000 does not turn into an exponent
        // form. Others get 17 significant digits, enough to read back the same double, at the
        // price of 0.1 appearing as 0.10000000000000001. JSON has no infinity or NaN, so those
        // become null.
        const double n = json.Number();
        char text[32];
        if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
            std::snprintf(text, sizeof text, "%.0f", n);
        else if (std::isfinite(n))
            std::snprintf(text, sizeof text, "%.17g", n);
        else
            std::snprintf(text, sizeof text, "null");
        out += text;
        break;
    }
    case TJson::TKind::String: WriteJsonString(out, json.String()); break;
    case TJson::TKind::Array: {
        out += '[';
        bool first = true;
        for (const TJson& item : json.Items()) {
            if (!first) out += ',';
            first = false;
            newLine(inner);
            WriteJsonValue(out, item, inner);
        }
        // The closing bracket goes on its own line at the container's own depth, but only if
        // something was written; an empty array stays [].
        if (!first) newLine(indent);
        out += ']';
        break;
    }
    case TJson::TKind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [name, value] : json.Members()) {
            if (!first) out += ',';
            first = false;
            newLine(inner);
            WriteJsonString(out, name);
            out += laidOut ? ": " : ":";
            WriteJsonValue(out, value, inner);
        }
        if (!first) newLine(indent);
        out += '}';
        break;
    }
    }
}
}  // namespace

std::optional<TJson> ParseJson(std::string_view utf8)
{
    return TJsonReader(utf8).Document();
}

std::string WriteJson(const TJson& json)
{
    std::string out;
    WriteJsonValue(out, json);
    return out;
}

std::string WriteJsonIndented(const TJson& json)
{
    std::string out;
    // Depth 0 turns the layout on: for {"a":[1]} the name is indented by two spaces and the 1 by
    // four.
    WriteJsonValue(out, json, 0);
    out += '\n';
    return out;
}

