#pragma once
// The metrics file's text in the Prometheus text format: each metric with its HELP and TYPE
// lines, one sample per program labelled `program` and `path`. Free of <windows.h>.
#include <string>
#include <vector>
#include "app/control/ProgramReport.h"

// The file the metrics folder holds.
inline constexpr wchar_t kMetricsFileName[] = L"vivorin.prom";

// A label value as the format asks: backslash, double quote and line feed escaped.
std::string EscapeLabelValue(const std::wstring& value);
// The whole file, UTF-8, each line ended by a line feed. A metric no program has a value for
// (memory not read, no health check) is left out, HELP and TYPE included.
std::string MetricsText(const std::vector<TProgramInfo>& programs);
