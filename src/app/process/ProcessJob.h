#pragma once
// A job object for one started program: the program and every process it starts are in it, so
// they can be listed, measured and ended together, also those whose parent has gone. Closing the
// job (Vivorin ending) ends nothing. A process may leave it when it starts one with
// CREATE_BREAKAWAY_FROM_JOB (some launchers and updaters do): that one is not the job's to end.
#include <windows.h>
#include <vector>
#include "ui/Handles.h"

// What the processes of a job hold in memory.
struct TJobMemory {
    unsigned long long PrivateBytes = 0;  // the sum of their commit charges (private bytes)
    int Processes = 0;                    // the processes counted
    int Unread = 0;                       // processes of the job that could not be asked
};

class TProcessJob {
public:
    // Makes a new job that lets a process break away; when Windows refuses, Valid() is false and
    // every call fails.
    TProcessJob();
    TProcessJob(TProcessJob&&) noexcept = default;
    TProcessJob& operator=(TProcessJob&&) noexcept = default;

    bool Valid() const { return static_cast<bool>(job_); }
    HANDLE Handle() const { return job_.get(); }

    // Puts a process into the job (it needs PROCESS_SET_QUOTA and PROCESS_TERMINATE). Processes
    // it starts from then on are in the job too, so a process is best assigned while suspended.
    // A process already in another job is nested into this one (Windows 8 and later). False with
    // Windows' error in GetLastError when refused: an elevated process cannot be taken by a job
    // of a process that is not.
    bool Assign(HANDLE process);
    bool Contains(HANDLE process) const;

    // The ids of the processes in the job now.
    std::vector<unsigned long> ProcessIds() const;
    // Ends every process in the job with `exitCode`, without waiting for them to be gone;
    // `ended` is how many there were. False with Windows' error in GetLastError when refused.
    bool TerminateAll(unsigned exitCode, int& ended);

    // The private memory of the job's processes now, summed process by process. (The job's own
    // accounting gives only the peak of its commit charge, and only with a memory limit set.)
    TJobMemory Memory() const;
    // How many processes run in the job now: one call, no list.
    int ActiveProcesses() const;

private:
    UniqueHandle job_;
};
