#pragma once
// The metrics file's text in the Prometheus text format: each metric with its HELP and TYPE
// lines, one sample per program labelled `program` and `path`, and the time of the write, so a
// file left behind by a Vivorin that ended without removing it is seen as stale. Free of
// <windows.h>.
#include <string>
#include <vector>
#include "app/control/ProgramReport.h"

// The file the metrics folder holds.
inline constexpr wchar_t kMetricsFileName[] = L"vivorin.prom";

// A label value as the format asks: backslash, double quote and line feed escaped.
std::string EscapeLabelValue(const std::wstring& value);
// The whole file, UTF-8, each line ended by a line feed, ending with
// `vivorin_metrics_written_seconds` (`writtenSeconds`: Unix seconds). A metric no program has a
// value for (memory not read, no health check) is left out, HELP and TYPE included. A program
// whose labels an earlier one has already (two rows of one path) is left out: a reader refuses a
// file with two series of one label set.
std::string MetricsText(const std::vector<TProgramInfo>& programs, long long writtenSeconds);
// The file in `folder`; a relative folder lies in `dataFolder` (Vivorin's data folder), never in
// Vivorin's current folder. Empty for an empty folder (metrics off).
std::wstring MetricsFilePath(const std::wstring& folder, const std::wstring& dataFolder);
