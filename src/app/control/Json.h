#pragma once
// The little JSON the control pipe speaks: objects, arrays, strings, numbers, true, false and
// null, read strictly (anything malformed is refused, never guessed) and written compactly as
// UTF-8. Free of <windows.h>, so vivorinctl carries it without the rest of Vivorin.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TJson {
public:
    enum class TKind { Null, Bool, Number, String, Array, Object };
    using TMembers = std::vector<std::pair<std::wstring, TJson>>;  // in the order written

    TJson() = default;
    TJson(std::nullptr_t) {}
    TJson(bool value) : kind_(TKind::Bool), bool_(value) {}
    TJson(double value) : kind_(TKind::Number), number_(value) {}
    TJson(int value) : TJson(static_cast<double>(value)) {}
    TJson(long long value) : TJson(static_cast<double>(value)) {}
    TJson(unsigned long value) : TJson(static_cast<double>(value)) {}
    TJson(std::wstring value) : kind_(TKind::String), string_(std::move(value)) {}
    TJson(const wchar_t* value) : TJson(std::wstring(value)) {}
    static TJson Array() { TJson json; json.kind_ = TKind::Array; return json; }
    static TJson Object() { TJson json; json.kind_ = TKind::Object; return json; }

    TKind Kind() const { return kind_; }
    bool IsNull() const { return kind_ == TKind::Null; }
    bool Bool() const { return bool_; }
    double Number() const { return number_; }
    const std::wstring& String() const { return string_; }
    const std::vector<TJson>& Items() const { return items_; }
    const TMembers& Members() const { return members_; }

    // An array's next item; an object's member (set anew when the name is already there).
    TJson& Add(TJson item);
    TJson& Set(const std::wstring& name, TJson value);
    // An object's member appended without looking for its name: for a caller that knows the
    // name is new (the reader, which checks names with a hash set; Set looks through them all).
    TJson& AddMember(std::wstring name, TJson value);
    // An object's member, or null when it has none of that name.
    const TJson* Find(const std::wstring& name) const;

    bool operator==(const TJson&) const = default;

private:
    TKind kind_ = TKind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::wstring string_;
    std::vector<TJson> items_;
    TMembers members_;
};

// One JSON text in UTF-8, with nothing but white space around it; nothing for anything malformed
// (bad syntax, invalid UTF-8, a lone surrogate escape, nesting deeper than 32, a duplicate name).
std::optional<TJson> ParseJson(std::string_view utf8);
// The compact UTF-8 text of `json`; non-ASCII characters are written as they are, control
// characters escaped. Whole numbers are written without a fraction.
std::string WriteJson(const TJson& json);
// The same, laid out for a person to read and edit: one member or item a line, indented by two
// spaces a level; an empty object or array stays on its line ("{}", "[]").
std::string WriteJsonIndented(const TJson& json);

