#include "app/supervisor/Supervisor.h"
#include <algorithm>
#include <cwctype>
#include "app/output/OutputRules.h"
#include "app/process/EnvironmentRules.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ProgramLaunch.h"
#include "app/watch/ProgramSections.h"
#include "ui/Exceptions.h"

namespace {
std::wstring NameForLog(const std::wstring& path)
{
    const std::wstring_view name = ExeFileNamePart(path);
    return name.empty() ? std::wstring(L"(no path)") : std::wstring(name);
}

// Two programs of one path in `programs`: the second's index.
std::optional<size_t> RepeatedPath(const std::vector<TProgramSettings>& programs)
{
    for (size_t i = 0; i < programs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (!programs[i].Path.empty() && SameProgramPath(programs[i].Path, programs[j].Path)) return i;
    return std::nullopt;
}
const TProgramSettings* WithPath(const std::vector<TProgramSettings>& programs, const std::wstring& path)
{
    for (const TProgramSettings& program : programs)
        if (SameProgramPath(program.Path, path)) return &program;
    return nullptr;
}

// The list after another program changed the file: what the file changed since it was last seen
// (`seen`) over the list as it is here (`current`), so a change made here and not saved yet stays
// unless the file changed that same program; a program added here since is kept, after the others.
std::vector<TProgramSettings> MergedWithFile(const std::vector<TProgramSettings>& current,
                                             const std::vector<TProgramSettings>& seen,
                                             const std::vector<TProgramSettings>& read)
{
    std::vector<TProgramSettings> wanted;
    for (const TProgramSettings& fromFile : read) {
        const TProgramSettings* before = WithPath(seen, fromFile.Path);
        if (!before || !(*before == fromFile)) {
            wanted.push_back(fromFile);
        } else if (const TProgramSettings* here = WithPath(current, fromFile.Path)) {
            // Untouched in the file: as it is here (a program removed here stays removed).
            wanted.push_back(*here);
        }
    }
    for (const TProgramSettings& here : current)
        if (!WithPath(seen, here.Path) && !WithPath(wanted, here.Path)) wanted.push_back(here);
    return wanted;
}
}  // namespace

TSupervisor::TSupervisor(std::wstring iniPath, std::wstring mainSection, std::wstring historyPath)
    : iniPath_(std::move(iniPath)), mainSection_(std::move(mainSection)), historyPath_(std::move(historyPath))
{
    saveTimer_ = std::make_unique<TTimer>(nullptr);
    saveTimer_->SetEnabled(false);
    saveTimer_->OnTimer = [this](TObject*) { Save(); };
    lookTimer_ = std::make_unique<TTimer>(nullptr);
    lookTimer_->SetEnabled(false);
    lookTimer_->OnTimer = [this](TObject*) { LookAtFile(); };
    Insert(0, TProgramSettings{});
}

TSupervisor::~TSupervisor()
{
    // The programs go before the maps that know them, and before the timer they share; what
    // they do on their way out reaches no one.
    OnEvent = nullptr;
    for (const auto& program : programs_) program->OnChanged = nullptr;
    programs_.clear();
}

std::optional<size_t> TSupervisor::IndexOf(const TProgramWatch* program) const
{
    for (size_t i = 0; i < programs_.size(); ++i)
        if (programs_[i].get() == program) return i;
    return std::nullopt;
}

TProgramWatch* TSupervisor::Find(const TProgramWatch* program) const
{
    const auto index = IndexOf(program);
    return index ? programs_[*index].get() : nullptr;
}

std::vector<TProgramSettings> TSupervisor::Settings() const
{
    std::vector<TProgramSettings> settings;
    for (const auto& program : programs_) settings.push_back(program->Settings());
    return settings;
}

void TSupervisor::Tell(TSupervisorEventKind kind, size_t index, size_t from)
{
    if (OnEvent) OnEvent(TSupervisorEvent{kind, index, from});
}

void TSupervisor::Error(const std::wstring& message) const
{
    if (OnError) OnError(message);
}

void TSupervisor::Info(const std::wstring& message) const
{
    if (OnInfo) OnInfo(message);
}

TProgramWatch& TSupervisor::Insert(size_t index, const TProgramSettings& settings)
{
    auto added = std::make_unique<TProgramWatch>(historyPath_, &ticks_);
    TProgramWatch& program = *added;
    // Asked at the moment they are needed: the host may set its hooks after the first program.
    program.OnStartFailed = [this] {
        if (OnStartFailed) OnStartFailed();
    };
    program.OwnerWindow = [this]() -> HWND { return OwnerWindow ? OwnerWindow() : nullptr; };
    program.OnNotify = [this](const std::wstring& text) {
        if (OnNotify) OnNotify(text);
    };
    program.NotificationsWelcome = [this] { return !NotificationsWelcome || NotificationsWelcome(); };
    program.StartAfterFacts = [this, &program](const std::wstring& path) { return StartAfterFactsOf(program, path); };
    index = std::min(index, programs_.size());
    programs_.insert(programs_.begin() + static_cast<std::ptrdiff_t>(index), std::move(added));
    program.SetSettings(settings);
    knownPath_[&program] = settings.Path;
    program.OnChanged = [this, &program] { ProgramChanged(program); };
    Tell(TSupervisorEventKind::Added, index);
    return program;
}

void TSupervisor::Erase(size_t index)
{
    TProgramWatch* gone = programs_[index].get();
    gone->OnChanged = nullptr;
    knownPath_.erase(gone);
    unlistedLogged_.erase(gone);
    // Its watch goes, its process stays: only our handles to it are closed.
    programs_.erase(programs_.begin() + static_cast<std::ptrdiff_t>(index));
    Tell(TSupervisorEventKind::Removed, index);
}

void TSupervisor::MoveTo(size_t from, size_t to)
{
    if (from == to || from >= programs_.size() || to >= programs_.size()) return;
    auto moved = std::move(programs_[from]);
    programs_.erase(programs_.begin() + static_cast<std::ptrdiff_t>(from));
    programs_.insert(programs_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    Tell(TSupervisorEventKind::Moved, to, from);
}

TProgramWatch& TSupervisor::Add(const TProgramSettings& settings)
{
    TProgramWatch& program = Insert(programs_.size(), Settled(settings, nullptr));
    SaveSoon();
    return program;
}

std::wstring TSupervisor::AddRefusal(const std::wstring& path) const
{
    if (path.empty()) return {};
    for (size_t i = 0; i < programs_.size(); ++i)
        if (SameProgramPath(programs_[i]->Settings().Path, path))
            return programs_[i]->Settings().Path + L" is watched already, row " + std::to_wstring(i + 1);
    return {};
}

bool TSupervisor::Remove(size_t index)
{
    if (programs_.size() < 2 || index >= programs_.size()) return false;
    const std::wstring removed = programs_[index]->Settings().Path;
    Erase(index);
    // No program waits for one that is no longer watched.
    for (const auto& program : programs_)
        if (!removed.empty() && SameProgramPath(program->Settings().StartAfter, removed)) {
            TProgramSettings changed = program->Settings();
            changed.StartAfter.clear();
            program->SetSettings(changed);
        }
    SaveSoon();
    return true;
}

void TSupervisor::Move(size_t from, size_t to)
{
    if (from == to || from >= programs_.size() || to >= programs_.size()) return;
    MoveTo(from, to);
    SaveSoon();
}

TProgramSettings TSupervisor::Settled(TProgramSettings settings, const TProgramWatch* program) const
{
    std::vector<std::wstring> lines = SplitEnvironmentLines(settings.Environment);
    for (const std::wstring& line : InvalidEnvironmentLines(lines))
        Error(NameForLog(settings.Path) + L" - Environment: not NAME=value, left out: " + line);
    std::erase_if(lines, [](const std::wstring& line) { return !EnvironmentLineValid(line); });
    settings.Environment = JoinEnvironmentLines(lines);
    if (!lines.empty()) {
        const std::wstring overlong = OverlongEnvironmentName(VivorinEnvironment(), lines);
        if (!overlong.empty())
            Error(NameForLog(settings.Path) + L" - Environment: " + overlong + L" is longer than " +
                  std::to_wstring(kMaxExpandedValue / 1024) + L" KiB once expanded; the program does not start");
    }
    if (settings.Capture && settings.OutputPath.empty()) {
        // Written into the settings, so the file stays where it is whatever the list becomes.
        std::vector<std::wstring> taken;
        for (const auto& other : programs_)
            if (other.get() != program && (other->Settings().Capture || !other->Settings().OutputPath.empty()))
                taken.push_back(OutputFileOf(other->Settings()));
        settings.OutputPath = ChooseOutputPath(DefaultOutputFolder(), settings.Path, taken);
    }
    return settings;
}

void TSupervisor::Apply(const TApplyPlan& plan, bool restartChanged)
{
    if (plan.Empty() || plan.Programs.empty()) return;
    // The programs each wanted one continues, taken before anything moves.
    std::vector<TProgramWatch*> continued;
    for (const TApplyPlan::TWanted& wanted : plan.Programs)
        continued.push_back(wanted.From < programs_.size() ? programs_[wanted.From].get() : nullptr);
    for (auto removed = plan.Removed.rbegin(); removed != plan.Removed.rend(); ++removed) {
        if (*removed >= programs_.size()) continue;
        if (std::find(continued.begin(), continued.end(), programs_[*removed].get()) != continued.end()) continue;
        // A "Start after" that named it stays as the plan has it: it starts without waiting.
        Erase(*removed);
    }
    for (size_t position = 0; position < plan.Programs.size(); ++position) {
        const TApplyPlan::TWanted& wanted = plan.Programs[position];
        TProgramWatch* program = continued[position];
        if (!program) {
            Insert(position, Settled(wanted.Settings, nullptr));
            continue;
        }
        if (const auto at = IndexOf(program); at && *at != position) MoveTo(*at, std::min(position, programs_.size() - 1));
        if (!wanted.Changed) continue;
        // How it starts is read at its next start; only when asked is that start now.
        program->SetSettings(Settled(wanted.Settings, program));
        if (wanted.StartChanged && restartChanged && program->Running() && !program->Stopping())
            program->Restart(TRestartReason::Command);
    }
    BreakStartAfterCircles();
    SaveSoon();
}

TApplyPlan TSupervisor::Plan(const std::vector<TProgramSettings>& wanted) const
{
    std::vector<TProgramSettings> settled;
    for (const TProgramSettings& settings : wanted) {
        const TProgramWatch* continued = nullptr;
        for (const auto& program : programs_)
            if (SameProgramPath(program->Settings().Path, settings.Path)) continued = program.get();
        settled.push_back(Settled(settings, continued));
    }
    return PlanApply(Settings(), settled);
}

std::vector<TStartOrder> TSupervisor::StartOrder() const
{
    std::vector<TStartOrder> order;
    for (const auto& program : programs_) order.push_back({program->Settings().Path, program->Settings().StartAfter});
    return order;
}

void TSupervisor::BreakStartAfterCircles()
{
    for (const size_t index : StartAfterCirclesToBreak(StartOrder())) {
        TProgramWatch& program = *programs_[index];
        TProgramSettings changed = program.Settings();
        Error(NameForLog(changed.Path) + L" - Start after: " + NameForLog(changed.StartAfter) +
              L" waits for it in turn; it starts without waiting");
        changed.StartAfter.clear();
        program.SetSettings(changed);
    }
}

TStartAfterFacts TSupervisor::StartAfterFactsOf(const TProgramWatch& asking, const std::wstring& path)
{
    TStartAfterFacts facts;
    for (const auto& program : programs_) {
        if (!SameProgramPath(program->Settings().Path, path)) continue;
        facts.Listed = true;
        facts.Runs = program->Watch().IsRunning(path);
        facts.HasCheck = program->HasHealthCheck();
        facts.Healthy = program->HealthyNow();
        break;
    }
    if (!facts.Listed) {
        // Once per program and name, however often its start asks.
        std::wstring& logged = unlistedLogged_[&asking];
        if (!SameProgramPath(logged, path)) {
            logged = path;
            Error(NameForLog(asking.Settings().Path) + L" - Start after: starting without waiting: no program " + path);
        }
    }
    return facts;
}

void TSupervisor::ProgramChanged(TProgramWatch& program)
{
    const auto index = IndexOf(&program);
    if (!index) return;
    const std::wstring path = program.Settings().Path;
    const auto known = knownPath_.find(&program);
    // An emptied path (a field cleared before the new one is typed) keeps the last one known.
    if (known != knownPath_.end() && !path.empty() && !SameProgramPath(known->second, path)) {
        const std::wstring old = std::exchange(known->second, path);
        // "Start after" follows the program, not its text: unless another program still has
        // the old path, whatever waited for it now waits for the new one.
        const bool oldStillListed = std::any_of(programs_.begin(), programs_.end(), [&](const auto& other) {
            return other.get() != &program && SameProgramPath(other->Settings().Path, old);
        });
        if (!old.empty() && !oldStillListed)
            for (const auto& other : programs_)
                if (other.get() != &program && SameProgramPath(other->Settings().StartAfter, old)) {
                    TProgramSettings changed = other->Settings();
                    changed.StartAfter = path;
                    other->SetSettings(changed);
                }
    }
    Tell(TSupervisorEventKind::Changed, *index);
    // A boot start that waits for this program looks again.
    for (const auto& other : programs_)
        if (other.get() != &program && other->WaitingToStart() && SameProgramPath(other->Settings().StartAfter, path))
            other->StartAfterMayGo();
}

void TSupervisor::Load(const TIniFile& file, const TProgramSettings& first)
{
    while (programs_.size() > 1) Erase(programs_.size() - 1);
    programs_.front()->SetSettings(ReadProgram(file, mainSection_, first));
    for (const TProgramSettings& settings : ReadFurtherPrograms(file)) Insert(programs_.size(), settings);
    for (const auto& program : programs_) program->SetSettings(Settled(program->Settings(), program.get()));
    BreakStartAfterCircles();
    metricsFolder_ = file.ReadString(mainSection_, L"pathMetrics", L"");
    loaded_ = true;
    NoteFileSeen();
    lookTimer_->SetInterval(FileLookMilliseconds);
    lookTimer_->SetEnabled(true);
}

void TSupervisor::WriteTo(TIniFile& file) const
{
    WritePrograms(file, mainSection_, Settings());
    file.WriteString(mainSection_, L"pathMetrics", metricsFolder_);
}

void TSupervisor::SaveSoon()
{
    if (!loaded_) return;
    // The save follows the last change by a full period.
    saveTimer_->SetInterval(SaveMilliseconds);
    saveTimer_->Restart();
}

void TSupervisor::Save()
{
    // Closed before the settings were read (a log-off right after the start): the list holds
    // the defaults, and saving them would put them over the user's programs.
    if (!loaded_) {
        saveTimer_->SetEnabled(false);
        return;
    }
    LookAtFile();
    // What that applied is in this save.
    saveTimer_->SetEnabled(false);
    const auto write = [this](TIniFile& file) { WriteTo(file); };
    if (WriteFile) {
        WriteFile(write);
    } else {
        TIniFile file(iniPath_);
        try {
            TIniUpdateScope update(file);
            write(file);
            update.Commit();
        } catch (const EIniFileException&) {
            Error(L"Cannot save INI file: " + iniPath_);
        }
    }
    NoteFileSeen();
}

TSupervisor::TFileStamp TSupervisor::StampOfFile() const
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(iniPath_.c_str(), GetFileExInfoStandard, &data)) return {};
    return {true, (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
            (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime};
}

void TSupervisor::NoteFileSeen()
{
    fileStamp_ = StampOfFile();
    std::vector<TProgramSettings> programs = ReadPrograms(TIniFile(iniPath_), mainSection_);
    if (programs.empty())
        fileSeen_.reset();
    else
        fileSeen_ = std::move(programs);
}

bool TSupervisor::LookAtFile()
{
    if (!loaded_) return false;
    const TFileStamp stamp = StampOfFile();
    if (stamp == fileStamp_) return false;
    fileStamp_ = stamp;
    // A file that is gone, or names no program, is no list: the next save writes it again.
    if (!stamp.Exists) return false;
    TIniFile file(iniPath_);
    file.OnValueRefused = [this](const std::wstring& text) { Error(text); };
    std::vector<TProgramSettings> read = ReadPrograms(file, mainSection_);
    if (read.empty()) return false;
    // Vivorin's own windows keep their state in the file too: only the programs count.
    if (fileSeen_ && read == *fileSeen_) return false;
    if (const auto repeated = RepeatedPath(read)) {
        fileSeen_ = read;
        Error(L"The settings file changed, and is not applied: " + read[*repeated].Path + L" is in it twice.");
        return false;
    }
    const std::vector<TProgramSettings> wanted = fileSeen_ ? MergedWithFile(Settings(), *fileSeen_, read) : read;
    fileSeen_ = read;
    const TApplyPlan plan = PlanApply(Settings(), wanted);
    if (plan.Empty()) return false;
    for (const std::wstring& line : plan.Lines) Info(L"The settings file changed: " + line);
    Apply(plan, false);
    return true;
}

void TSupervisor::SetMetricsFolder(const std::wstring& folder)
{
    if (folder == metricsFolder_) return;
    metricsFolder_ = folder;
    SaveSoon();
}

void TSupervisor::SetSessionEnding(bool ending)
{
    for (const auto& program : programs_) program->SetSessionEnding(ending);
}

void TSupervisor::ClockChanged()
{
    for (const auto& program : programs_) program->ClockChanged();
}
