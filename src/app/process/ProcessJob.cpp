#include "app/process/ProcessJob.h"
#include <psapi.h>
#include <algorithm>
#include <cstddef>

TProcessJob::TProcessJob() : job_(::CreateJobObjectW(nullptr, nullptr))
{
    if (!job_) return;
    // Without it a child started with CREATE_BREAKAWAY_FROM_JOB fails to start (access denied),
    // where it started fine before the program ran in a job. Wine lets it break away either way.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    if (!::SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits)))
        job_.reset();
}

bool TProcessJob::Assign(HANDLE process)
{
    return job_ && ::AssignProcessToJobObject(job_.get(), process);
}

bool TProcessJob::Contains(HANDLE process) const
{
    BOOL inJob = FALSE;
    return job_ && ::IsProcessInJob(process, job_.get(), &inJob) && inJob;
}

std::vector<unsigned long> TProcessJob::ProcessIds() const
{
    std::vector<unsigned long> ids;
    if (!job_) return ids;
    // The list's header (two counts) takes the room of one ULONG_PTR; the ids follow it.
    constexpr size_t header = offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList) / sizeof(ULONG_PTR);
    size_t room = 16;
    // Processes may start between two tries: a few tries, each with room for what the last saw.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<ULONG_PTR> buffer(header + room);
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        if (::QueryInformationJobObject(job_.get(), JobObjectBasicProcessIdList, list,
                                        static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR)), nullptr)) {
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                ids.push_back(static_cast<unsigned long>(list->ProcessIdList[i]));
            return ids;
        }
        if (::GetLastError() != ERROR_MORE_DATA) return ids;
        room = std::max<size_t>(room * 2, list->NumberOfAssignedProcesses + 8);
    }
    return ids;
}

bool TProcessJob::TerminateAll(unsigned exitCode, int& ended)
{
    ended = 0;
    if (!job_) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const size_t running = ProcessIds().size();
    if (!::TerminateJobObject(job_.get(), exitCode)) return false;
    ended = static_cast<int>(running);
    return true;
}

int TProcessJob::ActiveProcesses() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!job_ || !::QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &accounting,
                                              sizeof(accounting), nullptr))
        return -1;
    return static_cast<int>(accounting.ActiveProcesses);
}

TJobMemory TProcessJob::Memory() const
{
    TJobMemory memory;
    for (const unsigned long id : ProcessIds()) {
        const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        if (!process || !::GetProcessMemoryInfo(process.get(), &counters, sizeof(counters))) {
            ++memory.Unread;
            continue;
        }
        // PagefileUsage is the process's commit charge, its private bytes: the same value as
        // PrivateUsage of the extended counters, and there in every version of the structure.
        memory.PrivateBytes += counters.PagefileUsage;
        ++memory.Processes;
    }
    return memory;
}
