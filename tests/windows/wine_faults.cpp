// Faults of the files a Windows program opens, makes and syncs, for the
// Windows comparison: a Linux library loaded (LD_PRELOAD) into the Wine
// server, which opens and makes the files of every Windows program, or
// into the program's own process, which syncs them. Only the files whose
// path holds WINE_FAULT_ONLY are touched; Wine's own are left alone.
//
//   WINE_FAULT_TAKEN=<n>      the first n files made anew (O_CREAT | O_EXCL,
//                             as CREATE_NEW asks) are there already: EEXIST.
//                             Each such path is added to the file
//                             WINE_FAULT_LOG, a line each. (Server.)
//   WINE_FAULT_OPEN=EIO       opening a file that is there fails with EIO,
//                             as on a share that cannot be read. (Server.)
//   WINE_FAULT_OPEN=removed   the file is removed just before it is opened,
//                             as by another program after the program
//                             looked at it. (Server.)
//   WINE_FAULT_FSYNC=EIO      syncing a file to the disk fails with EIO, as
//                             on a disk that fails. (The program's process.)
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

long taken = 0;

bool touched(const char* path)
{
    const char* only = std::getenv("WINE_FAULT_ONLY");
    return only != nullptr && std::strstr(path, only) != nullptr;
}

bool asked(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

// Whether the open of path with flags fails here (errno is then set).
bool faulty_open(const char* path, int flags)
{
    if (!touched(path)) {
        return false;
    }
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        const char* count = std::getenv("WINE_FAULT_TAKEN");
        if (count == nullptr || taken >= std::atol(count)) {
            return false;
        }
        ++taken;
        if (const char* log = std::getenv("WINE_FAULT_LOG"); log != nullptr) {
            if (std::FILE* out = std::fopen(log, "a"); out != nullptr) {
                std::fprintf(out, "%s\n", path);
                std::fclose(out);
            }
        }
        errno = EEXIST;
        return true;
    }
    if (asked("WINE_FAULT_OPEN", "EIO")) {
        errno = EIO;
        return true;
    }
    if (asked("WINE_FAULT_OPEN", "removed")) {
        (void)unlink(path);
    }
    return false;
}

int open_unless_faulty(const char* real_name, const char* path, int flags, va_list arguments)
{
    // A mode is passed only with a file that may be made.
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    }
    if (faulty_open(path, flags)) {
        return -1;
    }
    using Open = int (*)(const char*, int, ...);
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, real_name))(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int file = open_unless_faulty("open", path, flags, arguments);
    va_end(arguments);
    return file;
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const int file = open_unless_faulty("open64", path, flags, arguments);
    va_end(arguments);
    return file;
}

int fsync(int file)
{
    if (asked("WINE_FAULT_FSYNC", "EIO")) {
        char link[64];
        char path[PATH_MAX + 1];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", file);
        const ssize_t length = readlink(link, path, PATH_MAX);
        if (length > 0) {
            path[length] = '\0';
            if (touched(path)) {
                errno = EIO;
                return -1;
            }
        }
    }
    return reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"))(file);
}

} // extern "C"
