// The end of a run: a failed write or a failed close is an error, reported
// once, and never a success; a reader that has gone away ends it quietly.
#include "app/platform.hpp"
#include "app/standard_output.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// A stream whose writes and close fail, or succeed, as a case says.
constexpr int without_reason = -1; // a close that fails and sets no errno

struct Faults {
    int write_error; // 0: writes succeed
    int close_error; // 0: the close succeeds; without_reason: it fails, errno as it was
    std::string written;
    bool closed = false;
};

ssize_t write_bytes(void* cookie, const char* data, std::size_t size)
{
    auto& faults = *static_cast<Faults*>(cookie);
    if (faults.write_error != 0) {
        errno = faults.write_error;
        return -1;
    }
    faults.written.append(data, size);
    return static_cast<ssize_t>(size);
}

int close_stream(void* cookie)
{
    auto& faults = *static_cast<Faults*>(cookie);
    faults.closed = true;
    if (faults.close_error == without_reason) {
        return -1;
    }
    if (faults.close_error != 0) {
        errno = faults.close_error;
        return -1;
    }
    return 0;
}

TEST(StandardOutput, TheOutputIsClosedAndChecked)
{
    struct Case {
        const char* what;
        int write_error;
        int close_error;
        int status_in;
        int status_out;
        const char* err;
    };
    const Case cases[] = {
        {"all written", 0, 0, 0, 0, ""},
        {"the usage, all written", 0, 0, 1, 1, ""},
        {"the close fails, as on a network file system", 0, EIO, 0, 1,
         "soldek: write error: Input/output error\n"},
        {"the close finds the disk full", 0, ENOSPC, 0, 1, "soldek: write error: No space left on device\n"},
        {"the close fails and gives no reason", 0, without_reason, 0, 1,
         "soldek: write error: Input/output error\n"},
        {"the write fails", ENOSPC, 0, 0, 1, "soldek: write error: No space left on device\n"},
        {"the reader has gone away", EPIPE, 0, 0, 1, ""},
        {"the reader has gone away before the close", 0, EPIPE, 0, 1, ""},
    };
    for (const Case& c : cases) {
        Faults faults{c.write_error, c.close_error, {}};
        const cookie_io_functions_t functions{nullptr, write_bytes, nullptr, close_stream};
        std::FILE* stream = fopencookie(&faults, "w", functions);
        ASSERT_NE(stream, nullptr);
        static PageStreamBuffer buffer;
        prepare_output(stream, buffer);
        send_text("a page\r\n", stream);
        EXPECT_EQ(faults.written, "") << c.what << ": the page waits in the buffer";
        int status = -1;
        const std::string err = capture_stderr([&] {
            errno = ENOENT; // as the search for a configuration file may leave it
            status = finish_output(stream, c.status_in);
        });
        EXPECT_EQ(status, c.status_out) << c.what;
        EXPECT_EQ(err, c.err) << c.what;
        EXPECT_TRUE(faults.closed) << c.what;
        EXPECT_EQ(faults.written, c.write_error == 0 ? "a page\r\n" : "") << c.what;
    }
}

TEST(StandardOutput, AFailureIsOneLineNamingWhatFailedAndWhy)
{
    struct Case {
        const char* subject;
        const char* problem;
        int error;
        const char* want;
    };
    const Case cases[] = {
        {"CAL.ANS", "cannot write the page", ENOSPC,
         "soldek: CAL.ANS: cannot write the page: No space left on device\n"},
        {nullptr, "write error", EIO, "soldek: write error: Input/output error\n"},
        {"/dev/null", "cannot replace it, as it is not a regular file", 0,
         "soldek: /dev/null: cannot replace it, as it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture_stderr([&] { report_failure(c.subject, c.problem, c.error); }), c.want);
    }
    // The longest name the program handles is said whole; a longer one, which
    // the message has no room for, is left out.
    const std::string longest(path_capacity - 1, 'n');
    EXPECT_EQ(capture_stderr([&] { report_failure(longest.c_str(), "cannot replace it", ENAMETOOLONG); }),
              "soldek: " + longest + ": cannot replace it: File name too long\n");
    const std::string longer(path_capacity, 'n');
    EXPECT_EQ(capture_stderr([&] { report_failure(longer.c_str(), "cannot replace it", ENAMETOOLONG); }),
              "soldek: cannot replace it: File name too long\n");
}

} // namespace
