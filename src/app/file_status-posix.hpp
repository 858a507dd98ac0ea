// The status of a file on Linux, learnt without opening it for reading.
#pragma once

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The status of the file path names, links followed (unless flags hold
// O_NOFOLLOW: then a link's own), learnt through a descriptor that only
// names the file: nothing is opened for reading (so a device does nothing),
// and no read permission is needed. False with errno set when there is no
// such file or it cannot be reached.
inline bool status_of(const char* path, struct stat& status, int flags = 0)
{
    const int file = open(path, O_PATH | O_CLOEXEC | flags);
    if (file < 0) {
        return false;
    }
    const bool known = fstat(file, &status) == 0;
    const int error = errno;
    close(file);
    errno = error;
    return known;
}
