// How the program finds its own file on Linux, in the two steps the
// platform layer takes, for the tests.
#pragma once

#include "app/platform.hpp"

// The target of link (the system's /proc/self/exe) into buffer, less the
// " (deleted)" the kernel adds when the file has been replaced while it
// runs; null when there is no such link.
const char* own_path_from_link(const char* link, char (&buffer)[path_capacity]);

// Without /proc: the file named by started_as, the path the system was
// asked to start (AT_EXECFN: the shell passes the file it found on PATH),
// resolved into buffer against the working folder, which the program never
// changes. Null when started_as is missing or names no file: then the
// program cannot tell where it stands.
const char* own_path_from_start(const char* started_as, char (&buffer)[path_capacity]);
