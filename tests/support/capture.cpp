#include "support/capture.hpp"

#include "output/rows.hpp"
#include "screen/templates.hpp"
#include "support/memory_stream.hpp"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

void FreshColourImage::SetUp()
{
    // The base reset must come first, because it sets current_image to null.
    FreshProgramState::SetUp();
    current_image = &colour_template;
}

std::string capture_stderr(const std::function<void()>& work)
{
    const std::string path = make_temp_dir() + "/stderr";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    (void)std::fflush(stderr);
    // Redirects descriptor 2 itself, so output that bypasses the stdio stream is caught too. The
    // flush before this sends text already buffered to the old target, and the one after work
    // pushes the captured text into the file before descriptor 2 is put back.
    const int saved = dup(2);
    dup2(fileno(file), 2);
    work();
    (void)std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    // Read only after descriptor 2 is restored and the file closed.
    return read_file_bytes(path);
}

std::string text_at(const ScreenImage& image, int column, int row, int count)
{
    std::string text;
    // Nothing is clipped: column + count must stay within screen_columns, and row within the
    // image.
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>(image.cells[row][column + i].character);
    }
    return text;
}

namespace {

// Every folder the tests made, removed when the test program ends.
struct TemporaryDirectories {
    std::vector<std::string> paths;
    TemporaryDirectories() = default;
    TemporaryDirectories(const TemporaryDirectories&) = delete;
    TemporaryDirectories& operator=(const TemporaryDirectories&) = delete;
    ~TemporaryDirectories()
    {
        for (const std::string& path : paths) {
            // The error_code overloads don't throw on a filesystem error, so one folder that can't
            // be removed doesn't stop the rest.
            std::error_code ignored;
            // A test may have left a folder without write permission.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(path, ignored);
        }
    }
};

TemporaryDirectories temporary_directories;

} // namespace

std::string make_temp_dir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/soldek-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    temporary_directories.paths.push_back(pattern);
    return pattern;
}

std::string device_like(const std::string& device_path)
{
    struct stat device {};
    if (stat(device_path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) {
        throw std::runtime_error(device_path + " is no character device");
    }
    // The substring keeps its slash: /dev/null becomes /null under the new folder.
    const std::string node = make_temp_dir() + device_path.substr(device_path.rfind('/'));
    if (mknod(node.c_str(), S_IFCHR | 0666, device.st_rdev) != 0) {
        return device_path;
    }
    // A temporary folder mounted nodev holds the node but opens no device
    // through it.
    const int opened = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        (void)unlink(node.c_str());
        return device_path;
    }
    close(opened);
    return node;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so it is reported here.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string read_file_bytes(const std::string& path)
{
    // A file that can't be opened reads as an empty string, with no error.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

unsigned mode_of(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777U;
}

std::string chain_of_links(const std::string& folder, int count, const std::string& end)
{
    std::string next = end;
    for (int i = count; i >= 1; --i) {
        std::string link = "L";
        link += std::to_string(i);
        EXPECT_EQ(symlink(next.c_str(), (folder + "/" + link).c_str()), 0) << link;
        next = link;
    }
    return folder + "/" + next;
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        ADD_FAILURE() << "cannot read the folder " << folder;
        return names;
    }
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(directory);
    // readdir promises no order, so sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> split_lines(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find("\r\n", start);
        if (end == std::string::npos) {
            // The marker makes an unfinished last line differ from a complete one: "ab\r\ncd"
            // gives "ab" and "cd<no line end>". Empty output gives no lines, and a final CR LF
            // adds no empty one.
            lines.push_back(output.substr(start) + "<no line end>");
            break;
        }
        lines.push_back(output.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

InFolder::InFolder(const std::string& folder)
{
    char saved[4096];
    // If the current folder can't be read, chdir is not tried, since there would be no way back;
    // entered_ then stays false.
    if (getcwd(saved, sizeof saved) != nullptr) {
        saved_ = saved;
        entered_ = chdir(folder.c_str()) == 0;
    }
}

InFolder::~InFolder()
{
    if (entered_ && chdir(saved_.c_str()) != 0) {
        ADD_FAILURE() << "cannot go back to " << saved_;
    }
}

std::string repeat(std::size_t count, char c)
{
    return std::string(count, c);
}
