// How ShellDeleteOutcome reads the shell's answer, given through the seam: the user's "No"
// apart from a failure.
#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>
#include "io/Files.h"
#include "ui/ModalHooks.h"

namespace {
TEST(ShellDeleteOutcome, TellsADeclinedDeletionFromAFailedOne)
{
    struct TCase {
        const char* Name;
        int Result;
        BOOL Aborted;
        TShellDeleteOutcome Outcome;
    };
    const TCase cases[] = {
        {"done", 0, FALSE, TShellDeleteOutcome::Deleted},
        {"declined, reported as done", 0, TRUE, TShellDeleteOutcome::Aborted},
        {"declined, the shell's cancel code", 0x75, FALSE, TShellDeleteOutcome::Aborted},
        {"declined, Windows' cancel code", ERROR_CANCELLED, FALSE, TShellDeleteOutcome::Aborted},
        {"access denied", ERROR_ACCESS_DENIED, FALSE, TShellDeleteOutcome::Failed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModalHooks hooks = DefaultModalHooks();
        hooks.ShellFileOperation = [&](SHFILEOPSTRUCTW& operation) {
            operation.fAnyOperationsAborted = c.Aborted;
            return c.Result;
        };
        TModalHooksScope scope(std::move(hooks));
        EXPECT_EQ(ShellDeleteOutcome(L"C:\\vivorin\\old log.txt", true, true, false), c.Outcome);
        EXPECT_EQ(ShellDelete(L"C:\\vivorin\\old log.txt", true, true, false), c.Outcome == TShellDeleteOutcome::Deleted);
    }
    // A name the shell would read as a pattern never reaches it.
    EXPECT_EQ(ShellDeleteOutcome(L"C:\\vivorin\\*.txt", true, true, false), TShellDeleteOutcome::Failed);
}
}  // namespace
