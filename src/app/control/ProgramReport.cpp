/*
 * Turns facts about watched programs into text and JSON and reads the JSON back. SetStartMoment
 * goes through IsoTimeOfMoment to IsoLocalTime, whose fixed layout ListTable later cuts by
 * position. ProgramsJson and ProgramsFromJson must agree on key names and units; StartSeconds is
 * not among the keys, so it is unset after the trip, and Up is worked out again from State. The
 * functions share no state and need no order of calls beyond that.
 */
#include "app/control/ProgramReport.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Days from 1899-12-30 (TDateTime's zero) to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

std::wstring TwoDigits(int n)
{
    wchar_t text[8];
    std::swprintf(text, 8, L"%02d", n);
    return text;
}
}  // namespace

std::wstring IsoLocalTime(TDateTime local, int offsetMinutes)
{
    const TDate date = DecodeDate(local);
    const TTimeOfDay time = DecodeTime(local);
    wchar_t text[40];
    std::swprintf(text, 40, L"%04d-%02d-%02dT%02d:%02d:%02d", date.Year, date.Month, date.Day, time.Hour, time.Minute,
                  time.Second);
    // The sign is written once, so hours and minutes are split from the absolute value: -210 gives
    // "-03:30", and 0 gives "+00:00".
    const int offset = std::abs(offsetMinutes);
    return std::wstring(text) + (offsetMinutes < 0 ? L"-" : L"+") + TwoDigits(offset / 60) + L":" + TwoDigits(offset % 60);
}

double UnixSeconds(TDateTime local, int offsetMinutes)
{
    // A day fraction such as that of 14:03:05 is not exact in a double, so the product is rounded
    // to whole seconds before the offset comes off: with 60 minutes it becomes 13:03:05 UTC.
    return std::round((local - kUnixEpochDays) * 86400.0) - offsetMinutes * 60.0;
}

std::wstring IsoTimeOfMoment(long long utcSeconds, const TLocalOffset& offsetAt)
{
    // This offset is in seconds while IsoLocalTime takes minutes, hence the division by 60 below
    // (3600 becomes 60). Without a function the moment is written as UTC.
    const long long offset = offsetAt ? offsetAt(utcSeconds) : 0;
    const TDateTime local = kUnixEpochDays + static_cast<double>(utcSeconds + offset) / 86400.0;
    return IsoLocalTime(local, static_cast<int>(offset / 60));
}

void SetStartMoment(TProgramInfo& info, long long utcSeconds, const TLocalOffset& offsetAt)
{
    // Both fields come from the same `utcSeconds`, so the text and the number cannot name
    // different moments.
    info.Since = IsoTimeOfMoment(utcSeconds, offsetAt);
    info.StartSeconds = static_cast<double>(utcSeconds);
}

std::wstring MemoryText(unsigned long long bytes)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

TJson ProgramsJson(const std::vector<TProgramInfo>& programs)
{
    TJson array = TJson::Array();
    for (const TProgramInfo& p : programs) {
        TJson& item = array.Add(TJson::Object());
        item.Set(L"name", p.Name);
        item.Set(L"path", p.Path);
        item.Set(L"state", p.State);
        item.Set(L"pid", p.Pid);
        // Optional values are set either way, with an empty TJson for an unknown one, so each item
        // has the same ten keys.
        item.Set(L"since", p.Since ? TJson(*p.Since) : TJson());
        item.Set(L"restarts", p.Restarts);
        item.Set(L"lastExit", p.LastExit ? TJson(*p.LastExit) : TJson());
        item.Set(L"lastEnd", p.LastEnd);
        // 104857.6 is a tenth of 1048576, so this rounds to one decimal: 12900000 bytes give
        // 123.02, then 123, then 12.3.
        item.Set(L"memoryMB", p.MemoryBytes ? TJson(std::round(*p.MemoryBytes / 104857.6) / 10) : TJson());
        item.Set(L"healthy", p.Healthy ? TJson(*p.Healthy) : TJson());
    }
    return array;
}

std::vector<TProgramInfo> ProgramsFromJson(const TJson& array)
{
    std::vector<TProgramInfo> programs;
    for (const TJson& item : array.Items()) {
        TProgramInfo p;
        auto text = [&](const wchar_t* name) {
            const TJson* m = item.Find(name);
            return m && m->Kind() == TJson::TKind::String ? m->String() : std::wstring();
        };
        // Absent and wrongly typed members both give nullopt, so `lastExit` can stay unset while
        // `pid` and `restarts` fall back to 0.
        auto number = [&](const wchar_t* name) -> std::optional<double> {
            const TJson* m = item.Find(name);
            if (m && m->Kind() == TJson::TKind::Number) return m->Number();
            return std::nullopt;
        };
        p.Name = text(L"name");
        p.Path = text(L"path");
        p.State = text(L"state");
        // A stop under way still counts as up, but "starting" and "held" do not; StatusLine shows
        // the last end only for a program that is not up.
        p.Up = p.State == L"running" || p.State == L"stopping";
        p.Pid = static_cast<unsigned long>(number(L"pid").value_or(0));
        if (const TJson* since = item.Find(L"since"); since && since->Kind() == TJson::TKind::String)
            p.Since = since->String();
        p.Restarts = static_cast<int>(number(L"restarts").value_or(0));
        if (const auto code = number(L"lastExit")) p.LastExit = static_cast<unsigned long>(*code);
        p.LastEnd = text(L"lastEnd");
        // Only tenths of a megabyte were sent, so the exact byte count is not restored: 12.3
        // becomes 12897484, which MemoryText shows as "12.3 MB" again.
        if (const auto mb = number(L"memoryMB")) p.MemoryBytes = static_cast<unsigned long long>(*mb * 1048576.0);
        if (const TJson* healthy = item.Find(L"healthy"); healthy && healthy->Kind() == TJson::TKind::Bool)
            p.Healthy = healthy->Bool();
        programs.push_back(std::move(p));
    }
    return programs;
}

std::wstring ListTable(const std::vector<TProgramInfo>& programs)
{
    std::vector<std::vector<std::wstring>> rows;
    rows.push_back({L"#", L"PROGRAM", L"STATE", L"SINCE", L"RESTARTS", L"LAST END", L"MEMORY", L"HEALTH"});
    for (size_t i = 0; i < programs.size(); ++i) {
        const TProgramInfo& p = programs[i];
        // In "2026-12-18T14:03:05+01:00" the date is the first 10 characters and the time the 8
        // from index 11; the length test below leaves "-" untouched.
        std::wstring since = p.Since ? *p.Since : L"-";
        // The table shows the local time alone; the offset is in the JSON.
        if (since.size() > 19) since = since.substr(0, 10) + L" " + since.substr(11, 8);
        rows.push_back({std::to_wstring(i + 1), p.Name, p.State, since, std::to_wstring(p.Restarts),
                        p.LastEnd.empty() ? L"-" : p.LastEnd, p.MemoryBytes ? MemoryText(*p.MemoryBytes) : L"-",
                        p.Healthy ? (*p.Healthy ? L"healthy" : L"unhealthy") : L"-"});
    }
    // One width per header cell, indexed below by the cells of each row, so a row must not have
    // more cells than the header.
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    std::wstring table;
    for (const auto& row : rows) {
        std::wstring line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::wstring(widths[c] - row[c].size() + 2, L' ');
        }
        table += line + L"\n";
    }
    return table;
}

// A pid of 0 means none and is left out. A stopped program may read "notepad.exe: not running,
// last end: exit code 3 at 14:02:11".
std::wstring StatusLine(const TProgramInfo& program)
{
    std::wstring line = program.Name + L": " + program.State;
    if (program.Since) line += L" since " + *program.Since;
    if (program.Pid) line += L", pid " + std::to_wstring(program.Pid);
    if (!program.Up && !program.LastEnd.empty()) line += L", last end: " + program.LastEnd;
    return line;
}
