#pragma once
// The relay: Vivorin.exe in its relay mode, one process per captured program, outside the
// program's job. It reads the program's out and err pipes (the read ends it inherited) until
// every writer has closed them, writes each line stamped and marked into the output file, rolls
// the file over, and writes a line when the program starts and when it has ended. It never stops
// reading: what cannot be written waits (the oldest dropped beyond kOutputBacklogBytes) and is
// written in order once the file takes it. No window, no INI, nothing of the application object:
// it keeps working when Vivorin is closed or restarted.
#include "app/output/OutputRules.h"

// Runs the relay to its end. The exit code is 0 when everything reached the file, else Windows'
// error code of the last write that failed: Vivorin logs it once when the relay ends.
unsigned long RunOutputRelay(const TRelayArgs& args);
