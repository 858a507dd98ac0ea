#include "app/standard_output.hpp"

#include "app/platform.hpp"
#include "screen/text.hpp"

#include <cerrno>

namespace {

// "soldek: ", a path, ": " and a problem of a few words.
char failure_prefix[path_capacity + 128];

} // namespace

void prepare_output(std::FILE* out, PageStreamBuffer& buffer)
{
    set_binary_mode(out);
    // A buffer of our own, fully buffered: the stream then needs neither to
    // allocate one nor to ask whether it writes to a terminal.
    (void)std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
}

void report_failure(const char* subject, const char* problem, int error)
{
    char* end = append_text(failure_prefix, "soldek: ");
    if (subject != nullptr && text_length(subject) < path_capacity) {
        end = append_text(append_text(end, subject), ": ");
    }
    end = append_text(end, problem);
    if (error == 0) {
        *end++ = '\n';
        send_bytes(failure_prefix, static_cast<std::size_t>(end - failure_prefix), stderr);
        return;
    }
    *end = '\0';
    errno = error;
    std::perror(failure_prefix); // "<prefix>: <reason>" and a line end, in one write
}

void report_bad_value(const char* option, const char* value, const char* problem)
{
    constexpr std::size_t shown = 64;
    char subject[128 + shown];
    char* end = append_text(append_text(subject, option), " \"");
    std::size_t length = 0;
    for (; length < shown && value[length] != '\0'; ++length) {
        const auto byte = static_cast<unsigned char>(value[length]);
        *end++ = byte < 0x20 || byte == 0x7F ? '?' : value[length];
    }
    end = append_text(end, value[length] != '\0' ? "...\"" : "\"");
    *end = '\0';
    report_failure(subject, problem, 0);
}

namespace {

int reason_of_failure()
{
    return errno != 0 ? write_errno(errno) : EIO;
}

} // namespace

int flush_error(std::FILE* stream)
{
    errno = 0;
    return std::fflush(stream) == 0 ? 0 : reason_of_failure();
}

int close_error(std::FILE* stream)
{
    errno = 0;
    return std::fclose(stream) == 0 ? 0 : reason_of_failure();
}

int finish_output(std::FILE* out, int status)
{
    // Flushed and checked before the close: a C runtime may drop the
    // error of the flush that a close makes (Wine's does, for a stream
    // with a buffer of the caller's).
    int error = flush_error(out);
    const int closing = close_error(out);
    if (error == 0) {
        error = closing;
    }
    if (error == 0) {
        return status;
    }
    if (error == EPIPE) {
        return 1; // the reader has gone away, as with any filter
    }
    report_failure(nullptr, "write error", error);
    return 1;
}
