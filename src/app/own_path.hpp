// How the program finds its own file on a POSIX system.
#pragma once

#include "app/platform.hpp"

// The target of link (the system's /proc/self/exe) into buffer, less the
// " (deleted)" the kernel adds when the file has been replaced while it
// runs; null when there is no such link.
const char* own_path_from_link(const char* link, char (&buffer)[path_capacity]);

// The program's file from argument zero, for a system without that link:
// resolved against the working directory when it holds a slash, else looked
// up in search_path (the PATH variable; the system's default when null) as
// the shell looks up a command. Null when argument zero is missing or empty,
// or the command is in no folder of search_path.
const char* own_path_from_command(const char* argument_zero, const char* search_path,
                                  char (&buffer)[path_capacity]);
