#pragma once
// The relay: Vivorin.exe in its relay mode, one process per captured program, outside the
// program's job. Its reading thread reads the program's out and err pipes (the read ends it
// inherited) until every process holding them has let go, and queues each line stamped and
// marked (TOutputQueue); its writer thread writes them into the output file, rolls the file over,
// and holds the file's mutex, so a relay of the same file still writing for an earlier run goes
// first. It writes a line when the program starts and, last, when it has ended. The reading never
// waits for the disk: beyond the queue's bound the oldest lines are dropped, and a line says how
// many. No window, no INI, nothing of the application object: it keeps working when Vivorin is
// closed or restarted.
#include "app/output/OutputRules.h"

// Runs the relay to its end. The exit code is 0 when everything reached the file, else Windows'
// error code of the last write that failed: Vivorin logs it once when the relay ends.
unsigned long RunOutputRelay(const TRelayArgs& args);
