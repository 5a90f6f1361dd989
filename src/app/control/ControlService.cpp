/*
 * Carries out the requests of the control pipe on the supervisor's programs and writes the metrics
 * file on a timer. Handle parses a line, checks the client's level and lets Answer pick the verb's
 * method, which returns its answer at once or sets `later` and keeps the reply. Kept replies sit
 * in waiting_ for starts, stops and restarts, which Poll follows, and in fileWaits_ for file work,
 * which AnswerFile or, at the deadline, FileWaitsDue settles. These lists and reads_ have no lock,
 * so whatever touches them has to stay on one thread.
 */
#include "app/control/ControlService.h"
#include <windows.h>
#include <algorithm>
#include "app/control/FileTail.h"
#include "app/control/MetricsText.h"
#include "app/control/NameMatch.h"
#include "app/control/TailText.h"
#include "app/process/ProcessMatch.h"
#include "app/process/ProcessMemory.h"
#include "app/supervisor/ProgramFile.h"
#include "io/Files.h"
#include "ui/LocalTime.h"
#include "ui/Unicode.h"

namespace {
// The history read for `history`: its newest part, far more than 10000 short records need.
constexpr std::uint64_t kHistoryTailBytes = 2 * 1024 * 1024;
// Bounds an output answer besides its line count: 10000 lines fit only while they average about
// 104 bytes, and longer ones give fewer lines.
constexpr std::uint64_t kOutputTailBytes = 1024 * 1024;
// Vivorin's end waits this long for a metrics write under way, and again for the removal.
constexpr unsigned kMetricsEndWaitMs = 1000;
// The longest wait of a start: an elevation prompt is answered by a person.
constexpr unsigned long long kStartWaitMs = 60 * 1000;
// Beyond the stop's own wait before its processes are ended.
constexpr unsigned long long kStopSlackMs = 10 * 1000;

const wchar_t kRefusedText[] =
    L"Refused: vivorinctl runs with fewer rights than Vivorin, so it may only read (list, status, history, "
    L"output). Run it elevated.";

// The words go into TProgramInfo::State and into the message Outcome gives at a deadline, so a
// change here shows in both.
const wchar_t* LifeWord(TLife life)
{
    switch (life) {
    case TLife::NotRunning: return L"not running";
    case TLife::Starting: return L"starting";
    case TLife::Running: return L"running";
    case TLife::Stopping: return L"stopping";
    case TLife::Held: return L"held";
    }
    return L"";
}

// The process that runs for the program, ours or found; null when none is known.
HANDLE ProgramProcess(TProgramWatch& program)
{
    // The process of a live start is preferred, and the found one is asked for only without it.
    // The callers read from the handle and do not close it.
    HANDLE process = nullptr;
    std::shared_ptr<TProcessJob> job;
    const std::wstring& path = program.Settings().Path;
    if (!program.Watch().LiveStart(path, process, job)) process = program.Watch().FoundProcess(path);
    return process;
}

// Copies the views into one string, so the result no longer depends on the bytes they point into.
// There is no line feed after the last line, and no lines give an empty string.
std::string JoinedLines(const std::vector<std::string_view>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += std::string(lines[i]) + (i + 1 < lines.size() ? "\n" : "");
    return text;
}

// With neither start at boot nor restart set, the known state of the program may be stale, so
// callers call RefreshRunning before they rely on it.
bool NoCheckLooksAt(const TProgramWatch& program)
{
    return !program.Settings().StartAtBoot && !program.Settings().Restart;
}
}  // namespace

TControlService::TControlService(TSupervisor& supervisor, const std::wstring& pipeName) : supervisor_(supervisor)
{
    OwnLevel = TControlPipe::OwnIntegrityLevel().value_or(0);
    metrics_.OnError = [this](const std::wstring& message) { LogError(message); };
    // Both timers are made before the return for an empty pipe name, because SetMetricsFolder and
    // EndMetrics use the metrics timer without a null check and have to work without a pipe. They
    // start disabled and are switched on when there is something to write or to wait for.
    metricsTimer_ = std::make_unique<TTimer>(nullptr);
    metricsTimer_->SetEnabled(false);
    metricsTimer_->OnTimer = [this](TObject*) { UpdateMetrics(); };
    pollTimer_ = std::make_unique<TTimer>(nullptr);
    pollTimer_->SetEnabled(false);
    pollTimer_->OnTimer = [this](TObject*) { Poll(); };
    if (pipeName.empty()) return;
    pipe_ = std::make_unique<TControlPipe>(
        pipeName, [this](const std::string& line, const TControlPipe::TClientLevel& level, TControlPipe::TReply reply) {
            Handle(line, level, std::move(reply));
        });
    // A pipe that does not serve is logged and the object goes on, so metrics still work without
    // the command line.
    if (!pipe_->Serving()) {
        const unsigned long error = pipe_->OpenError();
        // A first instance refused: another program holds the name.
        const bool taken = error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY;
        LogError(L"The command line is not served: the pipe " + pipeName +
                       (taken ? L" is taken (error " : L" cannot be made (error ") + std::to_wstring(error) + L").");
    }
}

TControlService::~TControlService() = default;

void TControlService::LogError(const std::wstring& message) const
{
    if (supervisor_.OnError) supervisor_.OnError(message);
}

void TControlService::LogInfo(const std::wstring& message) const
{
    if (supervisor_.OnInfo) supervisor_.OnInfo(message);
}

void TControlService::AnswerWaitsOf(const TProgramWatch* going)
{
    // Nothing may wait on a watch that goes.
    std::erase_if(waiting_, [&](TWaiting& w) {
        if (w.Program != going) return false;
        w.Reply(AnswerLine({kExitFailed, w.Name + L" was removed meanwhile.", {}, {}}));
        return true;
    });
}

// Gives the direct answer itself and leaves the reply alone when `later` is set, since by then a
// waiting entry holds a copy of it. A method therefore either returns its answer or stores the
// reply and sets `later`, and what it returns in the second case is ignored.
void TControlService::Handle(const std::string& requestLine, const TControlPipe::TClientLevel& clientLevel,
                             TControlPipe::TReply reply)
{
    TAnswer answer;
    bool later = false;
    try {
        const TRequestParse parsed = ParseRequest(requestLine);
        if (!parsed.Request)
            answer = {kExitUsage, parsed.Error, {}, {}};
        else if (VerbActs(parsed.Request->Verb) && !ClientMay(parsed.Request->Verb, clientLevel(), OwnLevel))
            answer = {kExitFailed, kRefusedText, {}, {}};
        else
            answer = Answer(*parsed.Request, reply, later);
    } catch (const std::exception& e) {
        // Whatever failed, the client learns it and the window goes on.
        const std::string what = e.what();
        answer = {kExitFailed, L"Failed: " + std::wstring(what.begin(), what.end()), {}, {}};
        later = false;
    }
    if (!later) reply(AnswerLine(answer));
}

// Verbs that need no program are dealt with first; the rest have their name matched to one
// program. Start, stop and restart share the default case, Act.
TAnswer TControlService::Answer(const TRequest& request, const TControlPipe::TReply& reply, bool& later)
{
    if (request.Verb == TVerb::List) {
        TAnswer answer;
        answer.Programs = ProgramsJson(Report());
        return answer;
    }
    if (request.Verb == TVerb::Add) return Add(request);
    if (request.Verb == TVerb::Export) return Export();
    if (request.Verb == TVerb::Apply) return Apply(request);
    if (request.Verb == TVerb::Metrics) return Metrics(request, reply, later);
    if (request.Verb == TVerb::History && request.Name.empty()) return History(request, reply, later);

    const auto& programs = supervisor_.Programs();
    std::vector<std::wstring> paths;
    // The paths are gathered in the order of `programs`, which lets the index that MatchProgram
    // returns select the watch directly.
    for (const auto& program : programs) paths.push_back(program->Settings().Path);
    const TNameMatch match = MatchProgram(request.Name, paths);
    if (!match.Index) return {kExitUsage, match.Error, {}, {}};
    TProgramWatch& program = *programs[*match.Index];
    // A string of its own, because the answer to a remove still uses the name after the supervisor
    // has dropped the watch.
    const std::wstring name(ExeFileNamePart(program.Settings().Path));
    switch (request.Verb) {
    case TVerb::Status: {
        if (NoCheckLooksAt(program)) program.RefreshRunning();
        const TProgramInfo info = Info(program);
        return {info.Up ? kExitDone : kExitNotRunning, StatusLine(info), {}, {}};
    }
    case TVerb::Remove: {
        if (programs.size() < 2) return {kExitFailed, name + L" is the only program; Vivorin keeps one.", {}, {}};
        // Has to come before Remove: the waiting entries hold a plain pointer to this watch.
        AnswerWaitsOf(&program);
        supervisor_.Remove(*match.Index);
        return {kExitDone, L"Removed " + name + L"; it keeps running if it runs.", {}, {}};
    }
    case TVerb::History: {
        TRequest filtered = request;
        // The name as typed may be a short form, while the history is filtered by the program's
        // full path.
        filtered.Name = program.Settings().Path;
        return History(filtered, reply, later);
    }
    case TVerb::Output: return Output(request, program, name, reply, later);
    default: return Act(request, program, name, reply, later);
    }
}

// Gives the order, then either reports it as taken or waits for its outcome. An empty `refusal`
// after the switch means the order was accepted; any text in it becomes a failed answer.
TAnswer TControlService::Act(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                             const TControlPipe::TReply& reply, bool& later)
{
    // What no check looks at may have been started or ended by hand meanwhile.
    if (NoCheckLooksAt(program)) program.RefreshRunning();
    std::wstring refusal;
    switch (request.Verb) {
    case TVerb::Start:
        // A program that is still stopping does not count as running here, so the start goes on to
        // RunNow, which accepts or refuses it.
        if (program.Running() && !program.Stopping()) return {kExitDone, name + L" is already running.", {}, {}};
        refusal = program.RunNow();
        break;
    case TVerb::Stop:
        // An elevation prompt is up: the stop waits for its answer.
        if (program.Life() == TLife::Starting) return StopAfterStart(request, program, name, reply, later);
        if (!program.Stop()) {
            // Stopping a program that is already held counts as done, so the same stop can be
            // repeated without an error.
            if (program.Held()) return {kExitDone, name + L" is not running; it stays held.", {}, {}};
            refusal = name + L" is not running.";
        }
        break;
    case TVerb::Restart:
        // A program that does not run is simply started.
        if (!program.Running() && !program.Stopping()) {
            refusal = program.RunNow();
        } else if (!program.Restart(TRestartReason::Command)) {
            refusal = program.Stopping() ? BeingStoppedText(name) : name + L" could not be stopped.";
        }
        break;
    default: break;
    }
    if (!refusal.empty()) return {kExitFailed, refusal, {}, {}};
    if (!request.Wait) return {kExitDone, L"Vivorin took the order: " + std::wstring(VerbWord(request.Verb)) + L" " + name + L".", {}, {}};
    TWaiting waiting;
    waiting.Program = &program;
    waiting.Verb = request.Verb;
    waiting.Name = name;
    waiting.SawStop = program.Stopping();
    // With a stop wait of 10 s, stopMs is 10 * 1000 + 10000 = 20000 ms, so a stop may take 20 s, a
    // restart 80 s and a start 60 s. VerbWaitMs uses the same sums with the longest stop wait, so
    // raising these limits means raising those too.
    const unsigned long long stopMs = static_cast<unsigned long long>(program.Settings().StopWait) * 1000 + kStopSlackMs;
    waiting.Deadline = ::GetTickCount64() + (request.Verb == TVerb::Stop      ? stopMs
                                             : request.Verb == TVerb::Restart ? stopMs + kStartWaitMs
                                                                              : kStartWaitMs);
    waiting.Reply = reply;
    // Asked once before queueing, so an order that is settled already is answered without waiting
    // for a tick of the poll timer.
    if (const auto outcome = Outcome(waiting)) return *outcome;
    later = true;
    waiting_.push_back(std::move(waiting));
    pollTimer_->SetInterval(PollMilliseconds);
    pollTimer_->SetEnabled(true);
    return {};
}

// Queues a stop that cannot be given yet. The entry keeps StopAfterStart until Outcome sees the
// program leave the Starting state, calls Stop() then, and goes on as a plain stop.
TAnswer TControlService::StopAfterStart(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                                        const TControlPipe::TReply& reply, bool& later)
{
    const std::wstring text = name + L" is being started; Vivorin stops it once its elevation prompt is answered.";
    // One entry without a reply is enough to bring the stop, so repeated orders that do not wait
    // add no more. A client that waits gets an entry of its own, as its reply has to be kept.
    const bool queued = std::any_of(waiting_.begin(), waiting_.end(), [&](const TWaiting& w) {
        return w.Program == &program && w.StopAfterStart && !w.Reply;
    });
    if (!request.Wait && queued) return {kExitDone, text, {}, {}};
    TWaiting waiting;
    waiting.Program = &program;
    waiting.Verb = TVerb::Stop;
    waiting.Name = name;
    waiting.StopAfterStart = true;
    const unsigned long long stopMs = static_cast<unsigned long long>(program.Settings().StopWait) * 1000 + kStopSlackMs;
    // Covers both phases: with a stop wait of 10 s it is 60000 + 20000 = 80000 ms from now.
    waiting.Deadline = ::GetTickCount64() + kStartWaitMs + stopMs;
    // Without a client that waits, the stop comes all the same; its outcome is told to no one.
    if (request.Wait) waiting.Reply = reply;
    later = request.Wait;
    waiting_.push_back(std::move(waiting));
    pollTimer_->SetInterval(PollMilliseconds);
    pollTimer_->SetEnabled(true);
    if (request.Wait) return {};
    return {kExitDone, text, {}, {}};
}

// Judges a waiting order by the program's present state: an answer settles it, nullopt keeps it
// waiting. It also moves a queued stop forward, so calling it can act on the program. An order to
// stop during a prompt, for example, passes Starting, then Running, where Stop() is called, then
// Stopping, and is answered at Held.
std::optional<TAnswer> TControlService::Outcome(TWaiting& waiting)
{
    TProgramWatch& program = *waiting.Program;
    const TLife life = program.Life();
    const std::wstring& name = waiting.Name;
    auto runs = [&]() -> TAnswer {
        // A process that is not known, or whose id cannot be read, gives 0, and the pid is then
        // left out of the text.
        const unsigned long pid = [&] {
            const HANDLE process = ProgramProcess(program);
            return process ? ::GetProcessId(process) : 0ul;
        }();
        return {kExitDone, name + L" runs" + (pid ? L", pid " + std::to_wstring(pid) : std::wstring()) + L".", {}, {}};
    };
    const std::wstring failed = program.LastEndText().empty() ? std::wstring() : L" (last end: " + program.LastEndText() + L")";
    if (waiting.StopAfterStart && life != TLife::Starting) {
        // The prompt was answered: now the stop asked for meanwhile.
        waiting.StopAfterStart = false;
        // Another client's stop may have begun it already.
        if (program.Stopping()) return std::nullopt;
        if (!program.Stop()) {
            if (program.Held()) return TAnswer{kExitDone, name + L" is not running; it stays held.", {}, {}};
            return TAnswer{kExitFailed, name + L" did not start" + failed + L", so there is nothing to stop.", {}, {}};
        }
        return std::nullopt;
    }
    // The program is still Starting here. At the deadline the entry ends without a stop having
    // been given.
    if (waiting.StopAfterStart) {
        if (::GetTickCount64() >= waiting.Deadline)
            return TAnswer{kExitFailed, name + L" is still being started; its prompt is not answered.", {}, {}};
        return std::nullopt;
    }
    switch (waiting.Verb) {
    case TVerb::Start:
        if (life == TLife::Running) return runs();
        // Starting and Stopping both keep the wait going, as a start may have been ordered while
        // an earlier stop was still running.
        if (life == TLife::NotRunning || life == TLife::Held)
            return TAnswer{kExitFailed, name + L" did not start" + failed + L"; see the log.", {}, {}};
        break;
    case TVerb::Stop:
        if (life == TLife::Held) return TAnswer{kExitDone, name + L" stopped; it is held until it is started.", {}, {}};
        // Once a stop was accepted, the program should pass from Stopping to Held; any other state
        // means that the stop did not take.
        if (life != TLife::Stopping) return TAnswer{kExitFailed, name + L" could not be stopped; see the log.", {}, {}};
        break;
    case TVerb::Restart:
        if (life == TLife::Stopping) waiting.SawStop = true;
        if (life == TLife::Running && waiting.SawStop) return runs();
        if (life == TLife::NotRunning || life == TLife::Held)
            return TAnswer{kExitFailed, name + L" did not start again" + failed + L"; see the log.", {}, {}};
        // Started without a stop (it did not run): a start's outcome.
        if (life == TLife::Running && !waiting.SawStop) return runs();
        break;
    default: break;
    }
    // Reached only while the state is still in between. The deadline ends the client's wait and
    // leaves the program's start or stop to go on.
    if (::GetTickCount64() >= waiting.Deadline)
        return TAnswer{kExitFailed, name + L" is still " + LifeWord(life) + L"; Vivorin goes on with it.", {}, {}};
    return std::nullopt;
}

void TControlService::Poll()
{
    // Each answer is given after the list is tidied: a reply may lead anywhere.
    std::vector<std::pair<TControlPipe::TReply, TAnswer>> done;
    std::erase_if(waiting_, [&](TWaiting& waiting) {
        std::optional<TAnswer> outcome;
        // Checked before Outcome, which follows the pointer; a watch that has been removed may no
        // longer exist.
        if (!Listed(waiting.Program))
            outcome = TAnswer{kExitFailed, waiting.Name + L" was removed meanwhile.", {}, {}};
        else
            outcome = Outcome(waiting);
        if (!outcome) return false;
        // A stop queued by a client that did not wait has no reply, and calling an empty
        // std::function would throw.
        if (waiting.Reply) done.emplace_back(waiting.Reply, *outcome);
        return true;
    });
    if (waiting_.empty()) pollTimer_->SetEnabled(false);
    for (auto& [reply, answer] : done) reply(AnswerLine(answer));
}

bool TControlService::Listed(const TProgramWatch* program) const
{
    return supervisor_.Find(program) != nullptr;
}

TAnswer TControlService::Add(const TRequest& request)
{
    if (!FileExists(request.Path)) return {kExitFailed, L"No such program file: " + request.Path, {}, {}};
    // One row per path: two would make a name that selects neither and two metric series.
    if (const std::wstring refusal = supervisor_.AddRefusal(request.Path); !refusal.empty())
        return {kExitUsage, refusal, {}, {}};
    TProgramSettings settings;
    settings.Path = request.Path;
    settings.Arguments = request.Arguments;
    settings.Delay = request.Delay;
    // Makes the program one the regular checks look at, so NoCheckLooksAt is false for it.
    settings.Restart = true;
    supervisor_.Add(settings);
    // Counted after the addition, so it is the number of the new row: with two programs before,
    // the answer says program 3.
    const size_t count = supervisor_.Count();
    return {kExitDone,
            L"Added " + std::wstring(ExeFileNamePart(request.Path)) + L" as program " + std::to_wstring(count) +
                L", restarted on crash; checked every " + std::to_wstring(request.Delay) + L" s.",
            {},
            {}};
}

TAnswer TControlService::Export() const
{
    return {kExitDone, Utf16FromUtf8(ExportPrograms(supervisor_.Settings())), {}, {}};
}

// Plans first and applies only outside a dry run, so both give the same text for the same file. A
// file with an error or with no programs is refused before the plan, and nothing has changed by
// then.
TAnswer TControlService::Apply(const TRequest& request)
{
    const TProgramFile file = ReadProgramFile(Utf8FromUtf16(request.FileText));
    if (!file.Error.empty()) return {kExitUsage, file.Error, {}, {}};
    if (file.Programs.empty()) return {kExitUsage, L"The file names no program; Vivorin watches one at least.", {}, {}};
    const TApplyPlan plan = supervisor_.Plan(file.Programs);
    if (!request.DryRun) {
        // The plan's indexes refer to the list as it is before Apply, so the watches that go are
        // looked up now; afterwards an index could select another program.
        for (const size_t index : plan.Removed) AnswerWaitsOf(&supervisor_.Program(index));
        supervisor_.Apply(plan, request.RestartChanged);
        for (const std::wstring& line : plan.Lines) LogInfo(L"vivorinctl apply: " + line);
    }
    return {kExitDone, PlanAnswerText(plan), {}, {}};
}

// Registers the reply, asks for the file's tail and returns at once; the answer is built when the
// bytes arrive. A missing or unreadable history gives an empty text and exit 0. The callback holds
// copies of the name and count, because the request is gone by then.
TAnswer TControlService::History(const TRequest& request, const TControlPipe::TReply& reply, bool& later)
{
    const std::wstring path = supervisor_.HistoryPath();
    if (path.empty()) return {kExitDone, L"", {}, {}};  // no history yet
    const unsigned id = AwaitFile(reply, L"The history file " + path);
    const std::string program = Utf8FromUtf16(request.Name);
    const auto count = static_cast<size_t>(request.Lines);
    ReadTailSoon(path, kHistoryTailBytes, [this, id, program, count](const TTailRead& read) {
        if (!read.Read) return AnswerFile(id, {kExitDone, L"", {}, {}});  // no history yet
        const auto lines = LastLines(read.Bytes, count, read.Cut, [&](std::string_view line) {
            return program.empty() || HistoryLineIsOf(line, program);
        });
        AnswerFile(id, {kExitDone, Utf16FromUtf8(JoinedLines(lines)), {}, {}});
    });
    later = true;
    return {};
}

TAnswer TControlService::Output(const TRequest& request, TProgramWatch& program, const std::wstring& name,
                                const TControlPipe::TReply& reply, bool& later)
{
    const std::optional<std::wstring> file =
        program.Settings().Capture ? std::optional(OutputFileOf(program.Settings())) : std::nullopt;
    if (!file) return {kExitFailed, L"Output capture is off for " + name + L".", {}, {}};
    const unsigned id = AwaitFile(reply, L"The output file " + *file);
    const auto count = static_cast<size_t>(request.Lines);
    ReadTailSoon(*file, kOutputTailBytes, [this, id, count, path = *file](const TTailRead& read) {
        // The path is sent even when nothing could be read, so a client that follows the output
        // knows which file to watch for.
        if (!read.Read) return AnswerFile(id, {kExitDone, L"", {}, path});
        AnswerFile(id, {kExitDone, Utf16FromUtf8(JoinedLines(LastLines(read.Bytes, count, read.Cut))), {}, path});
    });
    later = true;
    return {};
}

// Turning metrics off is answered at once. A new folder is put to use only when a trial write to
// it succeeds while the client is still waiting; until then the folder in use stays.
TAnswer TControlService::Metrics(const TRequest& request, const TControlPipe::TReply& reply, bool& later)
{
    if (request.Folder.empty()) {
        SetMetricsFolder(request.Folder);
        supervisor_.SetMetricsFolder(request.Folder);
        return {kExitDone, L"Metrics are off.", {}, {}};
    }
    // Tried before the answer: a folder that cannot be written is refused with the system's reason
    // and leaves the metrics as they were.
    const unsigned id = AwaitFile(reply, L"The metrics folder " + request.Folder);
    const bool trying = metrics_.Try(request.Folder, MetricsText(Report(), UtcSecondsNow()),
                                     [this, id, folder = request.Folder](const std::wstring& error) {
                                         // Answered at its deadline already: nothing changes.
                                         if (!FileAwaited(id)) return;
                                         if (!error.empty()) return AnswerFile(id, {kExitFailed, error, {}, {}});
                                         // Just written: the next write comes with the period.
                                         metrics_.SetFolder(folder);
                                         metricsTimer_->SetInterval(MetricsMilliseconds);
                                         metricsTimer_->SetEnabled(true);
                                         supervisor_.SetMetricsFolder(folder);
                                         AnswerFile(id, {kExitDone,
                                                         L"Metrics are written to " + metrics_.FilePath() +
                                                             L" every " + std::to_wstring(MetricsMilliseconds / 1000) + L" s.",
                                                         {},
                                                         {}});
                                     });
    if (!trying) {
        // The refusal is returned directly, so the entry has to go, or its deadline would answer
        // the same client again. If it was the last one, the timer's next tick switches the timer
        // off.
        std::erase_if(fileWaits_, [&](const TFileWait& wait) { return wait.Id == id; });
        return {kExitFailed, L"A metrics folder asked for earlier is still being tried; ask again in a moment.", {}, {}};
    }
    later = true;
    return {};
}

// Registers a reply under a new id with a deadline, and is called before the file work starts. The
// work's callback passes the id to AnswerFile; whichever of it and FileWaitsDue comes first takes
// the entry out and replies.
unsigned TControlService::AwaitFile(const TControlPipe::TReply& reply, std::wstring what)
{
    if (!fileWaitTimer_) {
        fileWaitTimer_ = std::make_unique<TTimer>(nullptr);
        fileWaitTimer_->OnTimer = [this](TObject*) { FileWaitsDue(); };
    }
    // Rounded up to whole seconds for the text: 2000 ms gives 2999 / 1000 = 2, and 2500 ms gives
    // 3499 / 1000 = 3.
    const unsigned seconds = (FileWaitMilliseconds + 999) / 1000;
    TFileWait wait;
    wait.Id = ++fileWaitSerial_;
    wait.Deadline = ::GetTickCount64() + FileWaitMilliseconds;
    wait.Late = what + L" gave no answer within " + std::to_wstring(seconds) + L" s; Vivorin goes on waiting for it alone.";
    wait.Reply = reply;
    fileWaits_.push_back(std::move(wait));
    // A deadline shorter than the poll period shortens the tick, so it is not noticed a whole poll
    // late.
    fileWaitTimer_->SetInterval(std::min(FileWaitMilliseconds, PollMilliseconds));
    fileWaitTimer_->SetEnabled(true);
    return fileWaitSerial_;
}

bool TControlService::FileAwaited(unsigned id) const
{
    return std::any_of(fileWaits_.begin(), fileWaits_.end(), [&](const TFileWait& wait) { return wait.Id == id; });
}

void TControlService::AnswerFile(unsigned id, const TAnswer& answer)
{
    const auto found = std::find_if(fileWaits_.begin(), fileWaits_.end(), [&](const TFileWait& wait) { return wait.Id == id; });
    if (found == fileWaits_.end()) return;  // answered at its deadline
    // The reply is moved out and the entry erased before the call, so the reply may change
    // fileWaits_ and a second answer for this id finds nothing.
    const TControlPipe::TReply reply = std::move(found->Reply);
    fileWaits_.erase(found);
    if (fileWaits_.empty()) fileWaitTimer_->SetEnabled(false);
    reply(AnswerLine(answer));
}

void TControlService::FileWaitsDue()
{
    const unsigned long long now = ::GetTickCount64();
    std::vector<TFileWait> due;
    // Entries due are moved to a list of their own and answered after the sweep, so a reply that
    // adds a wait does not disturb it. File work still under way is not cancelled; its later
    // AnswerFile finds no entry.
    std::erase_if(fileWaits_, [&](TFileWait& wait) {
        if (wait.Deadline > now) return false;
        due.push_back(std::move(wait));
        return true;
    });
    if (fileWaits_.empty()) fileWaitTimer_->SetEnabled(false);
    for (TFileWait& wait : due) wait.Reply(AnswerLine({kExitFailed, wait.Late, {}, {}}));
}

// Gives `answer` the tail of a read that starts no earlier than this call. If A starts a read and
// B and C ask for the same file meanwhile, both go into Next, and one further read serves them
// together.
void TControlService::ReadTailSoon(const std::wstring& path, std::uint64_t maxBytes, TTailAnswer answer)
{
    // Files read before and idle now are let go: the map holds only the files being read.
    std::erase_if(reads_, [&](const auto& entry) {
        return entry.first != path && !entry.second.Work->Busy() && entry.second.Next.empty();
    });
    TFileReads& reads = reads_[path];
    if (!reads.Work) reads.Work = std::make_unique<TPoolWork>();
    // Only ever raised, so a shared read is long enough for the request that wants the most.
    reads.MaxBytes = std::max(reads.MaxBytes, maxBytes);
    // A read under way may have begun before this request: this one waits for the next, which
    // every request that comes meanwhile shares. Never more than one read of a file at a time.
    if (reads.Work->Busy()) {
        reads.Next.push_back(std::move(answer));
        return;
    }
    StartRead(path, {std::move(answer)});
}

void TControlService::StartRead(const std::wstring& path, std::vector<TTailAnswer> answers)
{
    TFileReads& reads = reads_[path];
    auto read = std::make_shared<TTailRead>();
    // ReadTail takes the place of the real reader when it is set. It is copied here because the
    // work below runs on a pool thread and must not touch this object's members; that work uses
    // only its captures, and `read` carries the result over.
    const TTailReader reader = ReadTail ? ReadTail : TTailReader(&ReadFileTail);
    reads.Work->Start(
        [reader, path, maxBytes = reads.MaxBytes, read] {
            read->Read = reader(path, maxBytes, read->Bytes, read->Cut, read->Size);
        },
        [this, path, read, answers = std::move(answers)](bool) {
            for (const TTailAnswer& answer : answers) answer(*read);
            // Looked up again after the answers have run, since they may lead to requests that
            // change the map. The exchange empties Next before the new read starts, so requests
            // that come during that read form the next batch.
            TFileReads& again = reads_[path];
            if (!again.Next.empty()) StartRead(path, std::exchange(again.Next, {}));
        });
}

// Writes at once and not only after the first period. With an empty folder the timer is switched
// off and UpdateMetrics returns without writing.
void TControlService::SetMetricsFolder(const std::wstring& folder)
{
    metrics_.SetFolder(folder);
    metricsTimer_->SetInterval(MetricsMilliseconds);
    metricsTimer_->SetEnabled(!folder.empty());
    UpdateMetrics();
}

void TControlService::UpdateMetrics()
{
    if (metrics_.Folder().empty()) return;
    // Every write holds its time, so the file changes at each: the timer's period bounds them.
    metrics_.Write(MetricsText(Report(), UtcSecondsNow()));
}

void TControlService::EndMetrics()
{
    // Stopped before the removal, so no tick can write the file again afterwards.
    metricsTimer_->SetEnabled(false);
    metrics_.RemoveFile(kMetricsEndWaitMs);
}

std::vector<TProgramInfo> TControlService::Report()
{
    std::vector<TProgramInfo> report;
    for (const auto& program : supervisor_.Programs()) {
        // What no check looks at is looked at now, as the window does while it shows.
        if (NoCheckLooksAt(*program)) program->RefreshRunning();
        report.push_back(Info(*program));
    }
    return report;
}

// Reads the state as the watch knows it and does not refresh it; Report and the status verb do
// that beforehand for programs no check looks at.
TProgramInfo TControlService::Info(TProgramWatch& program)
{
    TProgramInfo info;
    info.Path = program.Settings().Path;
    info.Name = std::wstring(ExeFileNamePart(info.Path));
    info.State = LifeWord(program.Life());
    info.Up = program.Running();
    info.Restarts = program.Restarts();
    info.LastExit = program.LastExitCode();
    info.LastEnd = program.LastEndText();
    if (program.HasHealthCheck()) info.Healthy = program.HealthyNow();
    // The pid, memory and start moment belong to a running process, so for a program that is down
    // they keep their defaults.
    if (!info.Up) return info;
    if (const HANDLE process = ProgramProcess(program)) {
        info.Pid = ::GetProcessId(process);
        std::uint64_t bytes = 0;
        // Set only when the read succeeded, so a failure leaves the figure unset and does not
        // report 0 bytes.
        if (ReadPrivateBytes(process, bytes)) info.MemoryBytes = bytes;
    }
    // In the offset the start had: a start before a daylight-saving change is the same moment after it.
    long long startedUtc = 0;
    if (program.Watch().RunningSinceUtc(info.Path, startedUtc)) SetStartMoment(info, startedUtc, &LocalOffsetSecondsAt);
    return info;
}
