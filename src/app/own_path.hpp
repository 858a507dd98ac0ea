// How the program finds its own file on a POSIX system.
#pragma once

#include "app/platform.hpp"

// The program's own file, into buffer (path_capacity bytes):
//  - the target of link (the system's /proc/self/exe), less the " (deleted)"
//    the kernel adds when the file has been replaced while it runs;
//  - without it, argument_zero: resolved against the working directory when
//    it holds a slash, else looked up in search_path (the PATH variable; the
//    system's default when null) as the shell looks up a command.
// Null when neither tells, or the command is in no folder of search_path.
const char* find_own_path(const char* link, const char* argument_zero, const char* search_path,
                          char (&buffer)[path_capacity]);
