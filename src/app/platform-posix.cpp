// The platform layer on Linux. /proc/self/exe, AT_EXECFN and O_PATH are
// Linux's own.
#include "app/platform.hpp"

#include "app/file_status-posix.hpp"
#include "app/own_path-posix.hpp"
#include "screen/text.hpp"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(SOLDEK_SYSCONFDIR)
#error "the build names the system configuration folder: SOLDEK_SYSCONFDIR"
#endif

namespace {

constexpr const char deleted_mark[] = " (deleted)";
constexpr std::size_t deleted_mark_length = sizeof deleted_mark - 1;

// A replaced program's link reads "<path> (deleted)"; a file that really is
// named so still exists under that name. path ends in a NUL at length.
void strip_deleted_mark(char* path, std::size_t length)
{
    if (length < deleted_mark_length) {
        return;
    }
    char* const mark = path + length - deleted_mark_length;
    if (!texts_equal(mark, deleted_mark)) {
        return;
    }
    struct stat status;
    if (!status_of(path, status)) {
        *mark = '\0';
    }
}

// Whether an error opening the configuration file means there is no file
// to read (it is missing, or the name leads nowhere), or that reading it is
// refused: both are as if there were none. Anything else is a failure.
bool means_no_file(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG ||
           error == EACCES || error == EPERM;
}

} // namespace

const char* own_path_from_link(const char* link, char (&buffer)[path_capacity])
{
    // readlinkat, as the replacement reads links through their descriptors:
    // one function bound at start-up for both.
    const ssize_t length = readlinkat(AT_FDCWD, link, buffer, path_capacity);
    if (length <= 0 || static_cast<std::size_t>(length) >= path_capacity) {
        return nullptr;
    }
    buffer[length] = '\0';
    strip_deleted_mark(buffer, static_cast<std::size_t>(length));
    return buffer[0] != '\0' ? buffer : nullptr;
}

const char* own_path_from_start(const char* started_as, char (&buffer)[path_capacity])
{
    if (started_as == nullptr || *started_as == '\0') {
        return nullptr;
    }
    // realpath needs PATH_MAX bytes, which the buffer has.
    return realpath(started_as, buffer);
}

// The C library reads the zone's file at its first conversion. Where it
// cannot (no memory or descriptor left, an I/O error, a file this user may
// not read, a share that has gone away), it gives UTC's time as if all were
// well, and only errno tells: for a board east of UTC the nightly run would
// draw yesterday. A zone it does not know gives UTC too, on purpose
// (ENOENT): that is no failure here.
bool local_time(std::time_t now, std::tm& local)
{
    errno = 0;
    if (localtime_r(&now, &local) == nullptr) {
        return false;
    }
    switch (errno) {
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case EIO:
    case EACCES:
    case ENOTCONN:
    case ESTALE:
    case ETIMEDOUT:
        return false;
    default:
        return true;
    }
}

const char* own_path(char (&buffer)[path_capacity])
{
    const char* path = own_path_from_link("/proc/self/exe", buffer);
    if (path != nullptr) {
        return path;
    }
    // The system gives the address of the name as a number.
    const auto* started_as =
        reinterpret_cast<const char*>(getauxval(AT_EXECFN)); // NOLINT(performance-no-int-to-ptr)
    return own_path_from_start(started_as, buffer);
}

const char* system_config_path()
{
    return SOLDEK_SYSCONFDIR "/soldek.cfg";
}

const char* manual_line()
{
    return "More in the manual page: man soldek\n";
}

bool is_path_separator(char c)
{
    return c == '/';
}

bool file_names_ignore_case()
{
    return false;
}

bool environment_names_ignore_case()
{
    return false;
}

OpenStatus open_config_file(const char* path, int& file)
{
    // An editor that saves the file anew between the look and the open puts
    // another file under the name: then the new one is looked at and
    // opened, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // What the name is, learnt first: opening a device for reading
        // could make a terminal the controlling one, rewind a tape or raise
        // the lines of a serial port.
        struct stat named;
        if (!status_of(path, named)) {
            return means_no_file(errno) ? OpenStatus::skipped : OpenStatus::failed;
        }
        if (!S_ISREG(named.st_mode)) {
            return OpenStatus::skipped;
        }
        // Should the name have come to mean something else in the meantime,
        // the flags keep the open harmless, and the check after it sees it.
        file = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            return means_no_file(errno) ? OpenStatus::skipped : OpenStatus::failed;
        }
        struct stat opened;
        if (fstat(file, &opened) != 0) {
            const int error = errno;
            close(file);
            errno = error;
            return OpenStatus::failed;
        }
        if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            return OpenStatus::opened;
        }
        close(file);
    }
    errno = EAGAIN; // the name means another file at every look
    return OpenStatus::failed;
}

long read_file(int file, unsigned char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = read(file, buffer, size);
        if (count >= 0 || errno != EINTR) {
            return static_cast<long>(count);
        }
    }
}

void close_file(int file)
{
    close(file);
}

void set_binary_mode(std::FILE* /*out*/) {}

int write_errno(int error)
{
    return error;
}

char** arguments_in_utf8(int& /*argc*/, char** argv)
{
    return argv;
}
