#include "app/finish.hpp"

#include <cerrno>

void report(const char* message)
{
    (void)std::fputs("soldek: ", stderr);
    (void)std::fputs(message, stderr);
    (void)std::fputs("\n", stderr);
}

int finish_output(std::FILE* out, int status)
{
    const bool flushed = std::fflush(out) == 0;
    int error = flushed ? EIO : errno; // a write failed earlier if not now
    const bool failed_before = std::ferror(out) != 0;
    errno = 0;
    const bool closed = std::fclose(out) == 0;
    if (flushed && !failed_before) {
        if (closed) {
            return status;
        }
        error = errno != 0 ? errno : EIO;
    }
    if (error == EPIPE) {
        return 1; // the reader has gone away, as with any filter
    }
    // "soldek: write error: <reason>" on standard error.
    errno = error;
    std::perror("soldek: write error");
    return 1;
}
