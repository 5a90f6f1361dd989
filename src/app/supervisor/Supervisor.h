#pragma once
// The watched programs as a model of their own, apart from every face that shows or steers them:
// their list and order (one TProgramWatch each, on one shared timer), their sections in the INI
// file, the relations between them (start after), a list applied to them, and the INI file
// changed by another program while Vivorin runs. The main window and the command line are its
// clients: they ask it, act through it and listen to OnEvent. No window is needed.
#include <windows.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include "app/supervisor/ApplyPlan.h"
#include "app/watch/ProgramWatch.h"
#include "app/watch/StartAfterRules.h"
#include "app/watch/TickScheduler.h"
#include "settings/IniFile.h"
#include "ui/Timer.h"

enum class TSupervisorEventKind {
    Added,    // a program is watched at Index
    Removed,  // the program that was at Index is no longer watched
    Moved,    // the program at From is now at Index
    Changed,  // what the program at Index shows may have changed (its state or its settings)
};

struct TSupervisorEvent {
    TSupervisorEventKind Kind = TSupervisorEventKind::Changed;
    size_t Index = 0;
    size_t From = 0;
};

class TSupervisor {
public:
    // `iniPath`: the settings file; `mainSection`: the section of the first program's keys;
    // `historyPath`: the start history all programs write to (empty: the log alone). Starts with
    // one program of the designed defaults: Vivorin always watches at least one.
    TSupervisor(std::wstring iniPath, std::wstring mainSection, std::wstring historyPath);
    ~TSupervisor();
    TSupervisor(const TSupervisor&) = delete;
    TSupervisor& operator=(const TSupervisor&) = delete;

    // The watched programs in list order; the first is the one of the main section.
    const std::vector<std::unique_ptr<TProgramWatch>>& Programs() const { return programs_; }
    size_t Count() const { return programs_.size(); }
    TProgramWatch& Program(size_t index) const { return *programs_[index]; }
    std::optional<size_t> IndexOf(const TProgramWatch* program) const;
    // The program if it is still watched (a menu or a dialog may outlive it), else null.
    TProgramWatch* Find(const TProgramWatch* program) const;
    std::vector<TProgramSettings> Settings() const;

    // Watched from now on, after the others, and started as its options say; saved soon.
    TProgramWatch& Add(const TProgramSettings& settings);
    // Why a program of `path` may not be added: "C:\x\a.exe is watched already, row 2" (the list
    // never holds one path twice); empty when it may.
    std::wstring AddRefusal(const std::wstring& path) const;
    // No longer watched (never the last one); its process keeps running, and no program waits
    // for it any more. Saved soon.
    bool Remove(size_t index);
    // The program at `from` moves to `to`; saved soon.
    void Move(size_t from, size_t to);
    // Settings as the list takes them from a dialog, a file or a command: a captured program's
    // default output file is fixed (numbered when another program has its name), and environment
    // lines that are not NAME=value are left out, each with an error row.
    TProgramSettings Settled(TProgramSettings settings, const TProgramWatch* program) const;
    // Makes the list match the plan, in its order: a removed program is no longer watched (it
    // keeps running), an added one is watched and started as its options say, a changed one takes
    // its options, which for how it starts take effect at its next start; nothing running is
    // restarted unless `restartChanged`. A plan without lines changes nothing.
    void Apply(const TApplyPlan& plan, bool restartChanged);
    // What applying `wanted` (a file's programs) would change: each settled as the list would
    // take it, so a default left out of the file (a captured program's output file) is no change.
    TApplyPlan Plan(const std::vector<TProgramSettings>& wanted) const;

    // Every program's path and "Start after", in list order.
    std::vector<TStartOrder> StartOrder() const;
    // A circle of "Start after" is broken at its latest program, with an error row.
    void BreakStartAfterCircles();

    // The settings file: the programs read (`first` gives what the main section leaves out of
    // the first program), then kept: an outside change is looked for every FileLookMilliseconds.
    void Load(const TIniFile& file, const TProgramSettings& first);
    bool Loaded() const { return loaded_; }
    // The programs' sections and the metrics folder, into `file`.
    void WriteTo(TIniFile& file) const;
    // Saved about a second after the last change, so a killed process or a power cut loses
    // nothing; nothing before Load.
    void SaveSoon();
    bool SavePending() const { return saveTimer_->Enabled(); }
    // Saved now, after any change from outside has been read and applied.
    void Save();
    // Reads the file again when another program changed it since it was last read or written,
    // and applies its programs as a file is applied; true when that changed the list.
    bool LookAtFile();
    // How the file is written: by default the sections alone; the main window adds its own
    // state (one replace of the file).
    std::function<void(const std::function<void(TIniFile& file)>& write)> WriteFile;
    // Every two seconds: a deployment's change is in force within 5 s, and an idle Vivorin
    // wakes seldom.
    unsigned FileLookMilliseconds = 2000;
    unsigned SaveMilliseconds = 1000;

    const std::wstring& IniPath() const { return iniPath_; }
    const std::wstring& HistoryPath() const { return historyPath_; }
    // Where the metrics file goes (empty: none), kept with the programs.
    const std::wstring& MetricsFolder() const { return metricsFolder_; }
    void SetMetricsFolder(const std::wstring& folder);

    // For every program: the session is ending, the clock changed or the computer woke.
    void SetSessionEnding(bool ending);
    void ClockChanged();

    // What every program asks of its host: the window an elevation prompt belongs to, the
    // tray's notifications, the window brought back after a failed start.
    std::function<HWND()> OwnerWindow;
    std::function<void(const std::wstring& text)> OnNotify;
    std::function<bool()> NotificationsWelcome;
    std::function<void()> OnStartFailed;
    // The log's rows.
    std::function<void(const std::wstring& message)> OnError;
    std::function<void(const std::wstring& message)> OnInfo;
    std::function<void(const TSupervisorEvent& event)> OnEvent;

private:
    TProgramWatch& Insert(size_t index, const TProgramSettings& settings);
    void Erase(size_t index);
    void MoveTo(size_t from, size_t to);
    void Tell(TSupervisorEventKind kind, size_t index, size_t from = 0);
    void Error(const std::wstring& message) const;
    void Info(const std::wstring& message) const;
    // A program's state or settings changed: its row; a "Start after" that named its old path
    // follows it; a boot start waiting for it looks again.
    void ProgramChanged(TProgramWatch& program);
    TStartAfterFacts StartAfterFactsOf(const TProgramWatch& asking, const std::wstring& path);
    // The file's time and size, and the programs it held, when it was last read or written.
    struct TFileStamp {
        bool Exists = false;
        unsigned long long Size = 0;
        unsigned long long WriteTime = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    TFileStamp StampOfFile() const;
    void NoteFileSeen();

    std::wstring iniPath_;
    std::wstring mainSection_;
    std::wstring historyPath_;
    std::wstring metricsFolder_;
    // The one timer of every program's checks; declared first, so it outlives them.
    TTickScheduler ticks_;
    std::vector<std::unique_ptr<TProgramWatch>> programs_;
    // The path each program had when last seen, so a "Start after" naming it can follow it.
    std::unordered_map<const TProgramWatch*, std::wstring> knownPath_;
    // The "Start after" of a program that named no program of the list, logged once.
    std::unordered_map<const TProgramWatch*, std::wstring> unlistedLogged_;
    bool loaded_ = false;
    TFileStamp fileStamp_;
    std::optional<std::vector<TProgramSettings>> fileSeen_;
    std::unique_ptr<TTimer> saveTimer_;
    std::unique_ptr<TTimer> lookTimer_;
};
