#pragma once
// A program's own variables: the lines the user gave ("NAME=value", one a line), checked, and
// laid over the variables Vivorin has, with %NAME% in a value taken from what stands before it.
// Free of <windows.h>.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest value a line may have once its %NAME%s are expanded, in characters: a line that
// names itself doubles with each repeat, and Windows keeps a variable to 32767 characters.
inline constexpr size_t kMaxExpandedValue = 32 * 1024;

// The lines of the field as stored (joined by TAB) or as typed (one a line: CR, LF or CRLF);
// blank lines are left out.
std::vector<std::wstring> SplitEnvironmentLines(std::wstring_view text);
// The lines as stored: joined by TAB.
std::wstring JoinEnvironmentLines(const std::vector<std::wstring>& lines);
// A line is "NAME=value" with a name that is not empty; the value may be.
bool EnvironmentLineValid(std::wstring_view line);
// The lines that are not, in their order.
std::vector<std::wstring> InvalidEnvironmentLines(const std::vector<std::wstring>& lines);

// Vivorin's variables (`base`, each "NAME=value"; the drive entries "=C:=C:\x" among them) with
// the valid `lines` laid over them in order: a %NAME% in a value is replaced by the value that
// NAME has at that line (an unknown one stays as written, as Windows leaves it), names are
// compared without case, and a later line wins. Sorted by name without case, as Windows keeps
// an environment. A line whose expanded value would be longer than kMaxExpandedValue is left
// out (OverlongEnvironmentName names it, so the start can be refused).
std::vector<std::wstring> MergeEnvironment(const std::vector<std::wstring>& base, const std::vector<std::wstring>& lines);
// The name of the first line whose expanded value is longer than kMaxExpandedValue; empty when
// none is.
std::wstring OverlongEnvironmentName(const std::vector<std::wstring>& base, const std::vector<std::wstring>& lines);
// The variables as the block CreateProcess takes with CREATE_UNICODE_ENVIRONMENT: each ended by
// a NUL, the whole by one more.
std::wstring EnvironmentBlock(const std::vector<std::wstring>& variables);
// The variables of a block as GetEnvironmentStringsW gives it.
std::vector<std::wstring> EnvironmentBlockVariables(const wchar_t* block);
