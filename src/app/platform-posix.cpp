// The platform layer on Linux and other POSIX systems.
#include "app/platform.hpp"

#include "app/own_path.hpp"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(SOLDEK_SYSCONFDIR)
#define SOLDEK_SYSCONFDIR "/etc"
#endif

namespace {

char own_path_buffer[path_capacity];
char output_buffer[8192];

// Where the shell looks for commands when PATH is not set.
constexpr const char default_search_path[] = "/bin:/usr/bin";
constexpr const char deleted_mark[] = " (deleted)";
constexpr std::size_t deleted_mark_length = sizeof deleted_mark - 1;

bool has_slash(const char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text == '/') {
            return true;
        }
    }
    return false;
}

// The file's status without following a last link, and without needing
// read permission: a descriptor that only names the file.
bool status_of(const char* path, struct stat& status, bool follow)
{
    const int file = open(path, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (file < 0) {
        return false;
    }
    const bool known = fstat(file, &status) == 0;
    close(file);
    return known;
}

bool exists(const char* path)
{
    struct stat status;
    return status_of(path, status, false);
}

// A replaced program's link reads "<path> (deleted)"; a file that really is
// named so still exists under that name.
void strip_deleted_mark(char* path, std::size_t length)
{
    if (length < deleted_mark_length) {
        return;
    }
    char* const mark = path + length - deleted_mark_length;
    for (std::size_t i = 0; i < deleted_mark_length; ++i) {
        if (mark[i] != deleted_mark[i]) {
            return;
        }
    }
    if (!exists(path)) {
        *mark = '\0';
    }
}

// A regular file with an execute bit, as the shell takes for a command.
bool is_command_file(const char* path)
{
    struct stat status;
    return status_of(path, status, true) && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The first folder of search_path that holds command as an executable file,
// as the shell searches it: an empty entry is the working directory.
const char* search_command(const char* command, const char* search_path, char (&buffer)[path_capacity])
{
    char candidate[path_capacity];
    const char* entry = search_path;
    for (;;) {
        const char* end = entry;
        while (*end != '\0' && *end != ':') {
            ++end;
        }
        std::size_t length = 0;
        if (end == entry) {
            candidate[length++] = '.';
        }
        for (const char* p = entry; p != end && length < path_capacity; ++p) {
            candidate[length++] = *p;
        }
        if (length < path_capacity) {
            candidate[length++] = '/';
        }
        for (const char* p = command; *p != '\0' && length < path_capacity; ++p) {
            candidate[length++] = *p;
        }
        if (length < path_capacity) {
            candidate[length] = '\0';
            if (is_command_file(candidate)) {
                return realpath(candidate, buffer);
            }
        }
        if (*end == '\0') {
            return nullptr;
        }
        entry = end + 1;
    }
}

} // namespace

const char* own_path_from_link(const char* link, char (&buffer)[path_capacity])
{
    const ssize_t length = readlink(link, buffer, path_capacity);
    if (length <= 0 || static_cast<std::size_t>(length) >= path_capacity) {
        return nullptr;
    }
    buffer[length] = '\0';
    strip_deleted_mark(buffer, static_cast<std::size_t>(length));
    return buffer[0] != '\0' ? buffer : nullptr;
}

const char* own_path_from_command(const char* argument_zero, const char* search_path,
                                  char (&buffer)[path_capacity])
{
    if (argument_zero == nullptr || *argument_zero == '\0') {
        return nullptr;
    }
    if (!has_slash(argument_zero)) {
        return search_command(argument_zero, search_path != nullptr ? search_path : default_search_path,
                              buffer);
    }
    // realpath needs PATH_MAX bytes, which the buffer has.
    if (realpath(argument_zero, buffer) != nullptr) {
        return buffer;
    }
    return argument_zero;
}

bool local_time(std::time_t now, std::tm& local)
{
    return localtime_r(&now, &local) != nullptr;
}

const char* own_path(const char* argument_zero)
{
    const char* path = own_path_from_link("/proc/self/exe", own_path_buffer);
    if (path != nullptr) {
        return path;
    }
    return own_path_from_command(argument_zero, std::getenv("PATH"), own_path_buffer);
}

const char* system_config_path()
{
    return SOLDEK_SYSCONFDIR "/soldek.cfg";
}

int open_regular_file(const char* path)
{
    // Non-blocking, so that a FIFO without a writer cannot hold the run up.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return -1;
    }
    struct stat status;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return -1;
    }
    return file;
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

bool file_names_ignore_case()
{
    return false;
}

void prepare_output(std::FILE* out)
{
    // A buffer of our own, fully buffered: the stream then needs neither to
    // allocate one nor to ask whether it writes to a terminal, and the page,
    // handed over whole, leaves in one write.
    (void)std::setvbuf(out, output_buffer, _IOFBF, sizeof output_buffer);
}
