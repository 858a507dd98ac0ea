// The end of a run: standard output flushed, closed and checked, and the one
// way the program reports a failure.
#pragma once

#include <cstdio>

// "soldek: <message>" and a line end on standard error.
void report(const char* message);

// Flushes and closes out and returns status, or 1 when a write failed, now
// or earlier, or the close reported an error (as network file systems do);
// the failure is reported on standard error unless the reader has gone away.
int finish_output(std::FILE* out, int status);
