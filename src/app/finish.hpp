// The end of a run: standard output flushed, closed and checked, and the one
// way the program reports a failure.
#pragma once

#include "output/stream.hpp"

#include <cstddef>
#include <cstdio>

// "soldek: <message>" and a line end on standard error. A diagnostic for a
// terminal or a log, so the line ends in LF alone.
template <std::size_t size> void report(const char (&message)[size])
{
    constexpr char name[] = "soldek: ";
    char line[sizeof name - 1 + size]; // the message's NUL makes room for the LF
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < sizeof name; ++i) {
        line[length++] = name[i];
    }
    for (std::size_t i = 0; i + 1 < size; ++i) {
        line[length++] = message[i];
    }
    line[length++] = '\n';
    send_bytes(line, length, stderr); // standard error is unbuffered: one write
}

// Flushes and closes out and returns status, or 1 when a write failed, now
// or earlier, or the close reported an error (as network file systems do);
// the failure is reported on standard error unless the reader has gone away.
int finish_output(std::FILE* out, int status);
