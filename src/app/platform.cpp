#include "app/platform.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

char own_path_buffer[path_capacity];
char output_buffer[8192];

} // namespace

LocalDate local_today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

#if defined(_WIN32)

const char* own_path(const char* argument_zero)
{
    const DWORD length = GetModuleFileNameA(nullptr, own_path_buffer, path_capacity);
    if (length > 0 && length < path_capacity) {
        return own_path_buffer;
    }
    return argument_zero;
}

int open_regular_file(const char* path)
{
    const int file = _open(path, _O_RDONLY | _O_BINARY);
    if (file < 0) {
        return -1;
    }
    struct _stat64 status {};
    if (_fstat64(file, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        _close(file);
        return -1;
    }
    return file;
}

long read_file(int file, unsigned char* buffer, std::size_t size)
{
    const unsigned int chunk = size > 65536 ? 65536U : static_cast<unsigned int>(size);
    return _read(file, buffer, chunk);
}

void close_file(int file)
{
    _close(file);
}

bool file_names_ignore_case()
{
    return true;
}

void prepare_output(std::FILE* out)
{
    // No translation of LF into CR LF: the writers end every line with CR LF.
    _setmode(_fileno(out), _O_BINARY);
    (void)std::setvbuf(out, output_buffer, _IOFBF, sizeof output_buffer);
}

#else

const char* own_path(const char* argument_zero)
{
    const ssize_t length = readlink("/proc/self/exe", own_path_buffer, path_capacity);
    if (length > 0 && static_cast<std::size_t>(length) < path_capacity) {
        own_path_buffer[length] = '\0';
        return own_path_buffer;
    }
    if (argument_zero == nullptr) {
        return nullptr;
    }
    // realpath needs PATH_MAX bytes, which the buffer has.
    if (realpath(argument_zero, own_path_buffer) != nullptr) {
        return own_path_buffer;
    }
    return argument_zero;
}

int open_regular_file(const char* path)
{
    // Non-blocking, so that a FIFO without a writer cannot hold the run up.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return -1;
    }
    struct stat status {};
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

#endif

int finish_output(std::FILE* out, int status)
{
    const bool flushed = std::fflush(out) == 0;
    const int error = flushed ? EIO : errno; // a write failed earlier if not now
#if defined(__GLIBC__)
    const bool failed_before = ferror_unlocked(out) != 0;
#else
    const bool failed_before = std::ferror(out) != 0;
#endif
    if (flushed && !failed_before) {
        return status;
    }
#if defined(EPIPE)
    if (error == EPIPE) {
        return 1; // the reader has gone away, as with any filter
    }
#endif
    // "soldek: write error: <reason>" on standard error.
    errno = error;
    std::perror("soldek: write error");
    return 1;
}
