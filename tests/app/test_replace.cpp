// Replacing the output file, in-process on real folders: the new page takes
// the file's place whole, keeps its permissions, follows its links, and a
// failure leaves everything as it was, with no temporary file behind.
#include "app/replace.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

struct Replaced {
    bool done;
    std::string err;
};

// Replaces the file at path with page, as a run with --output does.
bool write_replacement(const std::string& path, const std::string& page)
{
    std::FILE* stream = begin_replacement(path.c_str());
    if (stream == nullptr) {
        return false;
    }
    (void)std::fwrite(page.data(), 1, page.size(), stream);
    return finish_replacement(stream);
}

Replaced replace_with(const std::string& path, const std::string& page)
{
    Replaced result{false, {}};
    result.err = capture_stderr([&] { result.done = write_replacement(path, page); });
    return result;
}

// A umask for the span of a test.
class WithUmask {
public:
    explicit WithUmask(mode_t mask) : saved_(umask(mask)) {}
    ~WithUmask() { umask(saved_); }
    WithUmask(const WithUmask&) = delete;
    WithUmask& operator=(const WithUmask&) = delete;

private:
    mode_t saved_;
};

TEST(Replace, ANewFileGetsThePermissionsOfTheShellsRedirection)
{
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        const WithUmask umask_for_the_test(mask);
        const std::string dir = make_temp_dir();
        const Replaced replaced = replace_with(dir + "/CAL.ANS", "today");
        EXPECT_TRUE(replaced.done) << replaced.err;
        EXPECT_EQ(replaced.err, "");
        EXPECT_EQ(read_file_bytes(dir + "/CAL.ANS"), "today");
        EXPECT_EQ(mode_of(dir + "/CAL.ANS"), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"CAL.ANS"});
        // The same for the file a link names that is not there yet.
        ASSERT_EQ(symlink("NEW.ANS", (dir + "/LINK.ANS").c_str()), 0);
        const Replaced through_link = replace_with(dir + "/LINK.ANS", "today");
        EXPECT_TRUE(through_link.done) << through_link.err;
        EXPECT_EQ(read_file_bytes(dir + "/NEW.ANS"), "today");
        EXPECT_EQ(mode_of(dir + "/NEW.ANS"), 0666 & ~mask) << std::oct << mask;
    }
}

TEST(Replace, ANameAsLongAsTheFolderAllowsIsReplacedToo)
{
    // Near the longest name, ".<name>.xxxxxx" is too long for a temporary
    // file; the page takes the name all the same, new or old.
    const std::string probe = make_temp_dir();
    const long longest = pathconf(probe.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    for (const long length : {longest - 8, longest - 7, longest}) {
        for (const bool old : {false, true}) {
            const std::string dir = make_temp_dir();
            const std::string name(static_cast<std::size_t>(length), 'n');
            if (old) {
                write_file(dir + "/" + name, "yesterday");
            }
            const Replaced replaced = replace_with(dir + "/" + name, "today");
            EXPECT_TRUE(replaced.done) << length << (old ? ", old: " : ", new: ") << replaced.err;
            EXPECT_EQ(read_file_bytes(dir + "/" + name), "today") << length;
            EXPECT_EQ(names_in(dir), std::vector<std::string>{name}) << length;
        }
    }
}

// A new folder whose path, its closing '/' included, is length bytes long:
// folders below a new temporary folder.
std::string folder_of_length(std::size_t length)
{
    std::string folder = make_temp_dir();
    while (folder.size() + 1 < length) {
        const std::size_t room = length - 1 - folder.size(); // for "/<name>" each
        std::size_t name = std::min<std::size_t>(200, room - 1);
        if (room - 1 - name == 1) {
            --name; // leaves room for one more folder
        }
        folder.push_back('/');
        folder.append(name, 'd');
        if (mkdir(folder.c_str(), 0755) != 0) {
            throw std::runtime_error("cannot make " + folder);
        }
    }
    return folder + "/";
}

TEST(Replace, NearTheLongestPathTheNewPageIsNamedAfterTheProgramOrCannotBeMade)
{
    // Linux takes paths of up to 4095 bytes. Past them, ".<name>.xxxxxx"
    // gives way to ".soldek.xxxxxx"; past that too, the run fails for the
    // name's length, and the file stays as it was.
    struct Case {
        std::size_t folder; // the folder's length, its '/' included
        const char* name;
        bool done;
    };
    for (const Case& c : {Case{4080, "LONGER.ANS", true}, Case{4090, "A", false}}) {
        const std::string folder = folder_of_length(c.folder);
        const std::string file = folder + c.name;
        write_file(file, "yesterday");
        const Replaced replaced = replace_with(file, "today");
        EXPECT_EQ(replaced.done, c.done) << file.size() << ": " << replaced.err;
        EXPECT_EQ(replaced.err, c.done
                                    ? ""
                                    : "soldek: " + file +
                                          ": cannot create a temporary file beside it: File name too long\n")
            << file.size();
        EXPECT_EQ(read_file_bytes(file), c.done ? "today" : "yesterday") << file.size();
        EXPECT_EQ(names_in(folder), std::vector<std::string>{c.name}) << file.size();
    }
}

TEST(Replace, AnExistingFileKeepsItsPermissionBits)
{
    const WithUmask umask_for_the_test(077);
    // Every bit of the mode, the sticky bit with the rest.
    for (const mode_t mode : {mode_t{0644}, mode_t{0640}, mode_t{0600}, mode_t{0444}, mode_t{0664},
                              mode_t{0755}, mode_t{01644}}) {
        const std::string dir = make_temp_dir();
        write_file(dir + "/CAL.PCB", "yesterday");
        ASSERT_EQ(chmod((dir + "/CAL.PCB").c_str(), mode), 0);
        const Replaced replaced = replace_with(dir + "/CAL.PCB", "today");
        EXPECT_TRUE(replaced.done) << replaced.err;
        EXPECT_EQ(read_file_bytes(dir + "/CAL.PCB"), "today");
        EXPECT_EQ(mode_of(dir + "/CAL.PCB"), mode) << std::oct << mode;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"CAL.PCB"});
    }
}

TEST(Replace, ALinkStaysAndTheFileItNamesIsReplaced)
{
    struct Case {
        const char* what;
        const char* link;     // the link's text, in folder "links"
        const char* replaced; // the file that must get the page, from the root
        bool exists;          // the file is there before
    };
    const Case cases[] = {
        {"an absolute link", "@/boards/CAL.ANS", "boards/CAL.ANS", true},
        {"a relative link", "../boards/CAL.ANS", "boards/CAL.ANS", true},
        {"a link to a link", "second", "boards/CAL.ANS", true},
        // Each link's text is read from the folder of that link: ALIAS.ANS's
        // "CAL.ANS" is the file beside it, not a CAL.ANS beside the name.
        {"a link to a link in another folder", "../boards/ALIAS.ANS", "boards/CAL.ANS", true},
        {"a link to a file not there yet", "../boards/NEW.ANS", "boards/NEW.ANS", false},
    };
    for (const Case& c : cases) {
        const std::string root = make_temp_dir();
        ASSERT_EQ(mkdir((root + "/boards").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((root + "/links").c_str(), 0755), 0);
        write_file(root + "/boards/CAL.ANS", "yesterday");
        ASSERT_EQ(symlink("../boards/CAL.ANS", (root + "/links/second").c_str()), 0);
        ASSERT_EQ(symlink("CAL.ANS", (root + "/boards/ALIAS.ANS").c_str()), 0);
        std::string text = c.link;
        if (text[0] == '@') {
            text = root + text.substr(1);
        }
        ASSERT_EQ(symlink(text.c_str(), (root + "/links/CAL.ANS").c_str()), 0);

        const Replaced replaced = replace_with(root + "/links/CAL.ANS", "today");
        EXPECT_TRUE(replaced.done) << c.what << ": " << replaced.err;
        EXPECT_EQ(read_file_bytes(root + "/" + c.replaced), "today") << c.what;
        char target[4096] = {};
        ASSERT_GT(readlink((root + "/links/CAL.ANS").c_str(), target, sizeof target - 1), 0) << c.what;
        EXPECT_EQ(std::string(target), text) << c.what << ": the link stays";
        EXPECT_EQ(names_in(root + "/links"), (std::vector<std::string>{"CAL.ANS", "second"})) << c.what;
        const std::vector<std::string> boards =
            c.exists ? std::vector<std::string>{"ALIAS.ANS", "CAL.ANS"}
                     : std::vector<std::string>{"ALIAS.ANS", "CAL.ANS", "NEW.ANS"};
        EXPECT_EQ(names_in(root + "/boards"), boards) << c.what;
    }
}

TEST(Replace, AFileInALinkedFolderIsReplacedInTheFolderTheLinkNames)
{
    // /bbs/screens -> boards: the new page is made in boards, beside the
    // file, and takes its place there.
    const std::string root = make_temp_dir();
    ASSERT_EQ(mkdir((root + "/boards").c_str(), 0755), 0);
    write_file(root + "/boards/CAL.ANS", "yesterday");
    ASSERT_EQ(symlink("boards", (root + "/screens").c_str()), 0);
    const Replaced replaced = replace_with(root + "/screens/CAL.ANS", "today");
    EXPECT_TRUE(replaced.done) << replaced.err;
    EXPECT_EQ(read_file_bytes(root + "/boards/CAL.ANS"), "today");
    EXPECT_EQ(names_in(root), (std::vector<std::string>{"boards", "screens"}));
    EXPECT_EQ(names_in(root + "/boards"), std::vector<std::string>{"CAL.ANS"});
    struct stat status {};
    ASSERT_EQ(lstat((root + "/screens").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(Replace, ANameInTheWorkingFolderWhoseLinkIsAbsoluteReplacesTheFileItNames)
{
    const std::string root = make_temp_dir();
    ASSERT_EQ(mkdir((root + "/boards").c_str(), 0755), 0);
    write_file(root + "/boards/CAL.ANS", "yesterday");
    ASSERT_EQ(symlink((root + "/boards/CAL.ANS").c_str(), (root + "/CAL.ANS").c_str()), 0);
    const InFolder in_root(root);
    ASSERT_TRUE(in_root.entered());
    const Replaced replaced = replace_with("CAL.ANS", "today");
    EXPECT_TRUE(replaced.done) << replaced.err;
    EXPECT_EQ(read_file_bytes(root + "/boards/CAL.ANS"), "today");
    EXPECT_EQ(names_in(root + "/boards"), std::vector<std::string>{"CAL.ANS"});
}

TEST(Replace, AChainOfLinksIsFollowedAsFarAsTheSystemFollowsOne)
{
    struct Case {
        int links;
        bool done;
    };
    // The system follows up to 40 links in a name, so "> L1" writes the file
    // at the end of a chain of 40: so must the replacement.
    for (const Case& c : {Case{1, true}, Case{39, true}, Case{40, true}, Case{41, false}}) {
        const std::string dir = make_temp_dir();
        write_file(dir + "/CAL.ANS", "yesterday");
        const std::string first = chain_of_links(dir, c.links, "CAL.ANS");
        if (c.done) {
            ASSERT_EQ(read_file_bytes(first), "yesterday") << c.links << ": the system follows the chain";
        }
        const Replaced replaced = replace_with(first, "today");
        EXPECT_EQ(replaced.done, c.done) << c.links << ": " << replaced.err;
        EXPECT_EQ(read_file_bytes(dir + "/CAL.ANS"), c.done ? "today" : "yesterday") << c.links;
        if (!c.done) {
            EXPECT_EQ(replaced.err,
                      "soldek: " + first + ": cannot follow its links: Too many levels of symbolic links\n");
        }
    }
}

TEST(Replace, WhatCannotBeReplacedIsLeftAsItWasAndSaysWhy)
{
    struct Case {
        const char* what;
        std::string path;
        std::string err;
    };
    const std::string root = make_temp_dir();
    ASSERT_EQ(mkdir((root + "/folder").c_str(), 0755), 0);
    write_file(root + "/file", "x");
    ASSERT_EQ(symlink("loop", (root + "/loop").c_str()), 0);
    // A name one byte longer than the folder takes.
    const long longest = pathconf(root.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    const std::string long_name = root + "/" + std::string(static_cast<std::size_t>(longest) + 1, 'n');
    const std::string device = device_like("/dev/null");
    const Case cases[] = {
        {"a folder", root + "/folder", "soldek: " + root + "/folder: cannot replace it: Is a directory\n"},
        {"a missing folder", root + "/missing/CAL.ANS",
         "soldek: " + root +
             "/missing/CAL.ANS: cannot create a temporary file beside it: No such file or directory\n"},
        {"a file where a folder should be", root + "/file/CAL.ANS",
         "soldek: " + root + "/file/CAL.ANS: cannot replace it: Not a directory\n"},
        {"a device", device, "soldek: " + device + ": cannot replace it, as it is not a regular file\n"},
        {"a link that leads round in a loop", root + "/loop",
         "soldek: " + root + "/loop: cannot follow its links: Too many levels of symbolic links\n"},
        {"a name too long for the folder", long_name,
         "soldek: " + long_name + ": cannot replace it: File name too long\n"},
    };
    for (const Case& c : cases) {
        const Replaced replaced = replace_with(c.path, "today");
        EXPECT_FALSE(replaced.done) << c.what;
        EXPECT_EQ(replaced.err, c.err) << c.what;
    }
    // A name longer than any path, as a command line may give: refused in
    // one line that leaves the name out.
    const Replaced too_long = replace_with(std::string(120000, 'x'), "today");
    EXPECT_FALSE(too_long.done);
    EXPECT_EQ(too_long.err, "soldek: cannot replace it: File name too long\n");
    EXPECT_EQ(names_in(root), (std::vector<std::string>{"file", "folder", "loop"}));
    EXPECT_EQ(read_file_bytes(root + "/file"), "x");
}

TEST(Replace, ARunWithOutputWritesTheFileAndNothingToItsOutput)
{
    const std::string dir = make_temp_dir();
    for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
        const std::string file = dir + "/CAL." + mode;
        const InProcessRun run = run_in_process({mode, "--output", file, "--date", "1994-12-21"});
        EXPECT_EQ(run.status, 0) << mode << ": " << run.err;
        EXPECT_EQ(run.out, "") << mode;
        EXPECT_EQ(read_file_bytes(file), render_page(mode, {1994, 12, 21})) << mode;
    }
    // An empty name names no file, and nothing is made for it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"ANSI", "--output=", "-d", "1994-12-21"},
          std::vector<std::string>{"ANSI", "-o", "", "-d", "1994-12-21"}}) {
        const InProcessRun empty = run_in_process(arguments);
        EXPECT_EQ(empty.status, 1) << arguments[1];
        EXPECT_EQ(empty.out, "") << arguments[1];
        EXPECT_EQ(empty.err, "soldek: --output \"\": names no file\n") << arguments[1];
    }
    // A run that fails before its page leaves the old file whole.
    write_file(dir + "/OLD.ANS", "yesterday");
    const InProcessRun refused = run_in_process({"ANSI", "-o", dir + "/OLD.ANS", "-d", "2026-02-30"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(read_file_bytes(dir + "/OLD.ANS"), "yesterday");
    EXPECT_EQ(names_in(dir).size(), 5U);
}

// The board's screen, yesterday's, owned by owner and group with mode 0640,
// in a folder that whoever replaces it may write to; none where the system
// knows no such owner (root of a user namespace that maps no other user).
std::optional<std::string> board_screen(uid_t owner, gid_t group, uid_t folder_owner)
{
    const std::string dir = make_temp_dir();
    const std::string file = dir + "/CAL.ANS";
    write_file(file, "yesterday");
    if (chown(dir.c_str(), folder_owner, static_cast<gid_t>(-1)) != 0 ||
        chown(file.c_str(), owner, group) != 0 || chmod(file.c_str(), 0640) != 0) {
        return std::nullopt;
    }
    return file;
}

void expect_page_owned_by(const std::string& file, uid_t owner, gid_t group)
{
    EXPECT_EQ(read_file_bytes(file), "today");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(mode_of(file), 0640U);
}

// A group of the running user's other than the one a new file of theirs
// gets; none for a user in no other group.
std::optional<gid_t> other_group()
{
    std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)) + 1);
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < count; ++i) {
        if (groups[static_cast<std::size_t>(i)] != getegid()) {
            return groups[static_cast<std::size_t>(i)];
        }
    }
    return std::nullopt;
}

// Root replaces file as user would, in a child process: user, whose own
// group is primary, and who is in group member too. The child's status:
// 0 replaced, 1 refused, 2 could not become that user.
int replace_as(const std::string& file, uid_t user, gid_t primary, gid_t member)
{
    const pid_t child = fork();
    if (child == 0) {
        const gid_t groups[] = {member};
        if (setgroups(1, groups) != 0 || setgid(primary) != 0 || setuid(user) != 0) {
            _exit(2);
        }
        // Its message, if any, goes to the test's own standard error: a
        // capture would make a folder that the child's _exit leaves behind.
        _exit(write_replacement(file, "today") ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Replace, AFileKeepsItsOwnerGroupAndModeWhereTheRunnerMayKeepThem)
{
    // A nightly job run by root replaces the board's own screen, which the
    // board reads as its user: the page must stay that user's, as "> file"
    // leaves it, or a file of mode 0600 locks the board out of its screen.
    // A user in the board's group who replaces a screen of that group
    // cannot give it the board's owner, but keeps the group just as well.
    // Root tries both, the second as such a user in a child process.
    // Anyone else can only try a screen of their own in another of their
    // groups, when they are in one.
    const uid_t nobody = 65534;
    const gid_t board_group = 65534;
    const gid_t own_group = 65533;
    if (geteuid() == 0) {
        const std::optional<std::string> by_root = board_screen(nobody, board_group, 0);
        const std::optional<std::string> by_member = board_screen(0, board_group, nobody);
        if (!by_root || !by_member) {
            GTEST_SKIP() << "root here cannot give a file to another user (a user namespace that maps none)";
        }
        const Replaced replaced = replace_with(*by_root, "today");
        EXPECT_TRUE(replaced.done) << replaced.err;
        expect_page_owned_by(*by_root, nobody, board_group);

        EXPECT_EQ(replace_as(*by_member, nobody, own_group, board_group), 0);
        expect_page_owned_by(*by_member, nobody, board_group);
        return;
    }
    const std::optional<gid_t> group = other_group();
    if (!group) {
        GTEST_SKIP() << "in no group but its own, this user has no other owner or group to give the file";
    }
    const std::optional<std::string> by_member = board_screen(geteuid(), *group, geteuid());
    ASSERT_TRUE(by_member);
    const Replaced replaced = replace_with(*by_member, "today");
    EXPECT_TRUE(replaced.done) << replaced.err;
    expect_page_owned_by(*by_member, geteuid(), *group);
}

TEST(Replace, AnOpenDescriptorOfAPipeIsNoFileToReplace)
{
    // "--output /dev/stdout" with standard output a pipe: the name leads to
    // the pipe, which is no regular file; the message must say so, not name
    // a folder that does not exist.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string name = "/dev/fd/" + std::to_string(ends[1]);
    const Replaced replaced = replace_with(name, "today");
    close(ends[0]);
    close(ends[1]);
    EXPECT_FALSE(replaced.done);
    EXPECT_EQ(replaced.err, "soldek: " + name + ": cannot replace it, as it is not a regular file\n");
}

} // namespace
