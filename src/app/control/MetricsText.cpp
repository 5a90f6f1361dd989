/*
 * Builds the text of the metrics file and works out where that file lies. A table pairs the name,
 * type and help of a metric with a function that draws its value from a program's report.
 * MetricsText first settles which programs are reported and their label text, then walks the table
 * metric by metric, so the samples of one metric stay together under their HELP and TYPE lines as
 * the format requires.
 */
#include "app/control/MetricsText.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include "app/control/Json.h"
#include "io/PathText.h"
#include "ui/Unicode.h"

// Works on the UTF-8 bytes; the three escaped characters are ASCII and cannot occur inside a
// longer sequence. A value a\b comes out as a\\b.
std::string EscapeLabelValue(const std::wstring& value)
{
    std::string escaped;
    for (const char c : Utf8FromUtf16(value)) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '"')
            escaped += "\\\"";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

namespace {
std::string MetricSampleValue(double value)
{
    char text[40];
    // Seventeen significant digits keep a double exact, and a whole number such as 1700000000
    // still prints without a fraction or exponent.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

struct TMetricLine {
    const char* Name;
    const char* Type;
    const char* Help;
    // An empty result means the program has no sample for this metric, which differs from a sample
    // of 0.
    std::function<std::optional<double>(const TProgramInfo&)> Value;
};
}  // namespace

std::string MetricsText(const std::vector<TProgramInfo>& programs, long long writtenSeconds)
{
    const TMetricLine metrics[] = {
        {"vivorin_program_up", "gauge", "1 while the program runs, else 0.",
         [](const TProgramInfo& p) -> std::optional<double> { return p.Up ? 1.0 : 0.0; }},
        {"vivorin_program_restarts_total", "counter", "Restarts of the program since Vivorin started.",
         [](const TProgramInfo& p) -> std::optional<double> { return p.Restarts; }},
        {"vivorin_program_memory_bytes", "gauge", "Private memory of the running program in bytes.",
         [](const TProgramInfo& p) -> std::optional<double> {
             // A program that is not running gets no sample, even if its report still holds a
             // figure.
             if (!p.Up || !p.MemoryBytes) return std::nullopt;
             return static_cast<double>(*p.MemoryBytes);
         }},
        {"vivorin_program_healthy", "gauge", "1 while the program's health check passes, else 0.",
         [](const TProgramInfo& p) -> std::optional<double> {
             // The first test asks whether a health result exists at all, the second what it was;
             // merging them would report a program without a result as unhealthy.
             if (!p.Healthy) return std::nullopt;
             return *p.Healthy ? 1.0 : 0.0;
         }},
        {"vivorin_program_start_time_seconds", "gauge", "When the running program started, in seconds since 1970.",
         [](const TProgramInfo& p) -> std::optional<double> {
             if (!p.Up) return std::nullopt;
             return p.StartSeconds;
         }},
        {"vivorin_program_last_exit_code", "gauge", "The exit code of the program's last end.",
         [](const TProgramInfo& p) -> std::optional<double> {
             if (!p.LastExit) return std::nullopt;
             return static_cast<double>(*p.LastExit);
         }},
    };
    // Runs parallel to `reported`: labels[i] belongs to reported[i], so both must grow together.
    // The pointers refer into `programs`, which stays unchanged during the call.
    std::vector<std::string> labels;
    std::vector<const TProgramInfo*> reported;
    for (const TProgramInfo& p : programs) {
        std::string label = "{program=\"" + EscapeLabelValue(p.Name) + "\",path=\"" + EscapeLabelValue(p.Path) + "\"}";
        // Comparing the finished label text is enough, since escaping never makes two different
        // values alike. The first of two equal rows wins.
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
        labels.push_back(std::move(label));
        reported.push_back(&p);
    }
    std::string text;
    for (const TMetricLine& metric : metrics) {
        std::string samples;
        for (size_t i = 0; i < reported.size(); ++i)
            if (const auto value = metric.Value(*reported[i]))
                samples += std::string(metric.Name) + labels[i] + " " + MetricSampleValue(*value) + "\n";
        // Samples are gathered before the headers so that a metric without any leaves no headers
        // behind.
        if (samples.empty()) continue;
        text += std::string("# HELP ") + metric.Name + " " + metric.Help + "\n";
        text += std::string("# TYPE ") + metric.Name + " " + metric.Type + "\n";
        text += samples;
    }
    text += "# HELP vivorin_metrics_written_seconds When Vivorin wrote this file, in seconds since 1970.\n"
            "# TYPE vivorin_metrics_written_seconds gauge\n"
            "vivorin_metrics_written_seconds " +
            std::to_string(writtenSeconds) + "\n";
    return text;
}

std::wstring MetricsFilePath(const std::wstring& folder, const std::wstring& dataFolder)
{
    const std::wstring trimmed = TrimBlanks(folder);
    if (trimmed.empty()) return {};
    // A root length above 0 marks a path that stands by itself; anything else is appended to the
    // data folder.
    const std::wstring full = PathRootLength(trimmed) > 0 ? trimmed : AppendPathDelimiter(dataFolder) + trimmed;
    return AppendPathDelimiter(full) + kMetricsFileName;
}
