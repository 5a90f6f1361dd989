#include "app/control/MetricsFile.h"
#include "app/control/MetricsText.h"
#include "io/Files.h"
#include "ui/Exceptions.h"

void TMetricsFile::SetFolder(const std::wstring& folder)
{
    if (folder == folder_) return;
    folder_ = folder;
    fresh_ = true;
    failing_ = false;
    written_.clear();
}

std::wstring TMetricsFile::FilePath() const
{
    if (folder_.empty()) return {};
    const bool slash = folder_.back() == L'\\' || folder_.back() == L'/';
    return folder_ + (slash ? L"" : L"\\") + kMetricsFileName;
}

bool TMetricsFile::Write(const std::string& text)
{
    if (folder_.empty() || (!fresh_ && text == written_)) return true;
    try {
        ReplaceFileAtomically(FilePath(), text);
    } catch (const Exception& e) {
        if (!failing_ && OnError) OnError(L"Metrics not written: " + e.Message());
        failing_ = true;
        return false;
    }
    written_ = text;
    fresh_ = false;
    failing_ = false;
    return true;
}
