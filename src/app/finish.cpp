#include "app/finish.hpp"

#include <cerrno>

namespace {

bool stream_failed(std::FILE* out)
{
#if defined(__GLIBC__)
    return ferror_unlocked(out) != 0; // inline: no call into the library
#else
    return std::ferror(out) != 0;
#endif
}

} // namespace

int finish_output(std::FILE* out, int status)
{
    const bool flushed = std::fflush(out) == 0;
    int error = flushed ? EIO : errno; // a write failed earlier if not now
    const bool failed_before = stream_failed(out);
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
