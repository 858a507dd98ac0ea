// Helpers shared by the tests: fresh program state, output captured in
// memory (captured, from memory_stream.hpp), files and folders of their
// own, and reading text back out of an image.
#pragma once

#include "screen/image.hpp"
#include "support/memory_stream.hpp"
#include "support/program_state.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A test that starts and ends with the program's state as at start-up.
class FreshProgramState : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }
};

// The same, drawing on colour_template as the ANSI and PCB runs do.
class FreshColourImage : public FreshProgramState {
protected:
    void SetUp() override;
};

// Everything written to standard error (the descriptor) while work runs.
std::string capture_stderr(const std::function<void()>& work);

// The characters of count cells from (column, row).
std::string text_at(const ScreenImage& image, int column, int row, int count);

// A fresh empty folder under the system's temporary folder, removed when
// the tests end.
std::string make_temp_dir();

// A device like the system's device_path (say /dev/null), for a test that
// names a device as the file to replace: a node of the same device made in
// a fresh folder of its own, so that a program gone wrong can only replace
// that node, never the system's device. Where the user may not make one
// (only root may), the system's own path, which such a user cannot replace;
// the same where the node opens no device (a temporary folder mounted
// nodev).
std::string device_like(const std::string& device_path);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file_bytes(const std::string& path);

// The mode bits of the file at path, the setuid, setgid and sticky bits
// with the permissions (stat's st_mode & 07777); a file that cannot be
// looked at fails the test.
unsigned mode_of(const std::string& path);

// A chain of count links in folder, L1 to Lcount, each naming the next and
// the last naming end (a name in folder, there or not); returns the path of
// the first. A link that cannot be made fails the test.
std::string chain_of_links(const std::string& folder, int count, const std::string& end);

// The names in folder other than . and .., sorted. A folder that cannot be
// read fails the test, rather than passing for an empty one.
std::vector<std::string> names_in(const std::string& folder);

// Works in folder while it lives, then goes back to the working folder it
// found; a failure to go back fails the test.
class InFolder {
public:
    explicit InFolder(const std::string& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

    // Whether the working folder became folder.
    bool entered() const { return entered_; }

private:
    std::string saved_;
    bool entered_ = false;
};

// count copies of c.
std::string repeat(std::size_t count, char c);

// The output as the lines between CR LF, which must end the last one.
std::vector<std::string> split_lines(const std::string& output);
