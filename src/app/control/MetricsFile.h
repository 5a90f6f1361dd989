#pragma once
// vivorin.prom in the metrics folder: replaced in one step (a temporary file beside it, then a
// rename), only when its text changed; a folder that cannot be written is reported once until a
// write succeeds again or the folder changes.
#include <functional>
#include <string>

class TMetricsFile {
public:
    // Empty: off. A new folder is written at the next Write, changed or not.
    void SetFolder(const std::wstring& folder);
    const std::wstring& Folder() const { return folder_; }
    std::wstring FilePath() const;
    // Writes `text` unless it is what the file holds already; false when the write failed.
    bool Write(const std::string& text);
    // Called once per stretch of failures, with the text for the log.
    std::function<void(const std::wstring& message)> OnError;

private:
    std::wstring folder_;
    std::string written_;
    bool fresh_ = true;    // nothing written to this folder yet
    bool failing_ = false;
};
