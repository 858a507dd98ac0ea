// The program's streams: the buffer a page goes through, the end of a run
// (the output flushed, closed and checked), and the one way the program
// reports a failure.
#pragma once

#include "output/page_buffer.hpp"

#include <cstddef>
#include <cstdio>

// The buffer of a stream a page goes to. It holds any page whole, so the
// stream makes its one write only when it is flushed or closed, where a
// failure is seen: the writers need not check each call.
using PageStreamBuffer = char[page_capacity];

// Makes out a byte stream, fully buffered in buffer.
void prepare_output(std::FILE* out, PageStreamBuffer& buffer);

// "soldek: <subject>: <problem>: <the reason error names>" on standard
// error, in one line; without "<subject>: " when subject is null or too
// long for a path (path_capacity bytes or more), and without the reason
// when error is 0. A diagnostic for a terminal or a log, so the line ends
// in LF alone.
void report_failure(const char* subject, const char* problem, int error);

// "soldek: <option> "<value>": <problem>" on standard error, in one line;
// the value is cut after 64 bytes, and control bytes in it show as '?'.
void report_bad_value(const char* option, const char* value, const char* problem);

// Flushes, or closes, stream: 0, or the reason it failed (errno, as
// write_errno makes it, or EIO where the C library gave none).
int flush_error(std::FILE* stream);
int close_error(std::FILE* stream);

// Flushes and closes out, and returns status, or 1 when a write
// failed or the close reported an error (as network file systems do); the
// failure is reported on standard error unless the reader has gone away.
int finish_output(std::FILE* out, int status);
