#pragma once
// The start history on disk: one UTF-8 line per record appended to a file that rolls over to
// "<name>.old.log" when it passes its limit, so it never grows without bound.
#include <functional>
#include <string>
#include "ui/DateTime.h"

class THistoryFile {
public:
    explicit THistoryFile(std::wstring path);

    // Appends one record. The first failure is reported through OnError; after it nothing more
    // is written in this run, so a full disk is not asked again at every restart.
    void Append(TDateTime when, const std::wstring& event, const std::wstring& details);

    bool Failed() const { return failed_; }

    std::function<void(const std::wstring& message)> OnError;

private:
    bool Write(const std::string& bytes, unsigned long& error);

    std::wstring path_;
    bool failed_ = false;
};
