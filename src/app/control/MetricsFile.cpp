#include "app/control/MetricsFile.h"
#include <windows.h>
#include "app/control/MetricsText.h"
#include "frame/AppState.h"
#include "io/Files.h"
#include "io/PathText.h"
#include "io/SystemError.h"
#include "ui/Exceptions.h"

namespace {
// The wait at Vivorin's end for a write under way and for the removal, each.
constexpr unsigned kEndWaitMs = 1000;

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The file of `folder`; the data folder is asked only for a relative folder.
std::wstring MetricsPathOf(const std::wstring& folder)
{
    const bool relative = PathRootLength(TrimBlanks(folder)) == 0;
    return MetricsFilePath(folder, relative && !TrimBlanks(folder).empty() ? AppDataFolder(false) : std::wstring());
}

// One write on the pool's thread: the reason it failed, empty when written.
std::wstring WriteMetrics(const std::wstring& path, const std::string& text)
{
    try {
        ReplaceFileAtomically(path, text);
    } catch (const EInOutError& e) {
        return L"cannot write " + path + L": " + SystemErrorMessage(e.Code());
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
}  // namespace

TMetricsFile::TMetricsFile() = default;

TMetricsFile::~TMetricsFile()
{
    try {
        RemoveFile(kEndWaitMs);
    } catch (...) {
        // Nothing leaves a destructor; a file left says by its time that it is stale.
    }
}

std::wstring TMetricsFile::FilePath() const
{
    return MetricsPathOf(folder_);
}

void TMetricsFile::SetFolder(const std::wstring& folder)
{
    if (folder == folder_) return;
    const std::wstring left = FilePath();
    folder_ = folder;
    failing_ = false;
    pending_.reset();
    if (!left.empty() && !SameFile(left, FilePath())) removal_ = left;
    Next();
}

void TMetricsFile::Write(const std::string& text)
{
    if (folder_.empty() || ended_) return;
    pending_ = TPendingWrite{FilePath(), text};
    Next();
}

void TMetricsFile::Next()
{
    if (work_.Busy()) return;
    if (removal_) {
        const std::wstring path = *std::exchange(removal_, std::nullopt);
        work_.Start([path] { ::DeleteFileW(path.c_str()); }, [this](bool) { Next(); });
        return;
    }
    if (!pending_) return;
    // A trial of the same file goes first: two replaces of one file at once could fail each other.
    if (trial_.Busy() && SameFile(trialPath_, pending_->Path)) return;
    TPendingWrite write = std::move(*std::exchange(pending_, std::nullopt));
    auto error = std::make_shared<std::wstring>();
    const std::wstring path = write.Path;
    const TWriter writer = Writer ? Writer : TWriter(&WriteMetrics);
    work_.Start([writer, write = std::move(write), error] { *error = writer(write.Path, write.Text); },
                [this, path, error](bool ran) {
                    Written(path, ran ? *error : L"cannot write " + path + L": the system's pool took no work");
                    Next();
                });
}

void TMetricsFile::Written(const std::wstring& path, const std::wstring& error)
{
    // A write for a folder left meanwhile says nothing of the folder now.
    if (path != FilePath()) return;
    if (error.empty()) {
        failing_ = false;
        return;
    }
    if (!failing_ && OnError) OnError(L"Metrics not written: " + error);
    failing_ = true;
}

bool TMetricsFile::Try(const std::wstring& folder, const std::string& text, std::function<void(const std::wstring& error)> done)
{
    const std::wstring path = MetricsPathOf(folder);
    if (path.empty() || trial_.Busy()) return false;
    const std::wstring place = path.substr(0, path.size() - std::wstring(kMetricsFileName).size() - 1);
    auto error = std::make_shared<std::wstring>();
    trialPath_ = path;
    return trial_.Start(
        [path, place, text, error] {
            const DWORD attributes = ::GetFileAttributesW((place + L"\\").c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                *error = L"No such folder: " + place;
            else
                *error = WriteMetrics(path, text);
        },
        [this, error, done = std::move(done), path](bool ran) {
            done(ran ? *error : L"cannot write " + path + L": the system's pool took no work");
            Next();
        });
}

bool TMetricsFile::RemoveFile(unsigned milliseconds)
{
    ended_ = true;
    pending_.reset();
    removal_.reset();
    const std::wstring path = FilePath();
    if (path.empty()) return true;
    // A write still under way would bring the file back after the removal.
    if (work_.Busy() && !work_.Finish(milliseconds)) return false;
    TPoolWork removal;
    removal.Start([path] { ::DeleteFileW(path.c_str()); }, {});
    return removal.Finish(milliseconds);
}
