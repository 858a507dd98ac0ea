// The real program replacing a board's screen file with --output: a caller
// reads yesterday's screen or today's, never an empty or a partial one, and
// a failed run leaves yesterday's screen as it was and says why.
#include "app/program/common.hpp"
#include "app/program/faulty_share.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/personality.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The page of mode on that day, as the program writes it to standard
// output; drawn once for each mode.
const std::string& page_of(const std::string& mode)
{
    static std::map<std::string, std::string> pages;
    auto found = pages.find(mode);
    if (found == pages.end()) {
        found =
            pages.emplace(mode, run_shell(program_command(soldek_binary) + " " + mode + on_a_date).out).first;
    }
    return found->second;
}

using Names = std::vector<std::string>;

TEST(ProgramOutput, TheFileIsReplacedAndNothingGoesToStandardOutput)
{
    const std::string dir = make_temp_dir();
    for (const char* mode : {"ANSI", "PCB", "TEXT", "UTF8"}) {
        const std::string file = dir + "/CAL." + mode;
        write_file(file, "yesterday");
        for (const std::string& form : {" --output " + shell_quoted(file), " --output=" + shell_quoted(file),
                                        " -o " + shell_quoted(file)}) {
            const ProgramResult result =
                run_shell(program_command(soldek_binary) + form + " " + mode + on_a_date);
            EXPECT_EQ(result.status, 0) << mode << form << ": " << result.err;
            EXPECT_EQ(result.out, "") << mode;
            EXPECT_EQ(result.err, "") << mode;
            EXPECT_EQ(read_file_bytes(file), page_of(mode)) << mode << form;
        }
    }
    EXPECT_EQ(names_in(dir), (Names{"CAL.ANSI", "CAL.PCB", "CAL.TEXT", "CAL.UTF8"}));
    // Standard output is not needed at all, not even open.
    const ProgramResult closed = run_shell(program_command(soldek_binary) + " TEXT -o " +
                                           shell_quoted(dir + "/CAL.TEXT") + on_a_date + " >&-");
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(read_file_bytes(dir + "/CAL.TEXT"), page_of("TEXT"));
}

TEST(ProgramOutput, PermissionsAreTheOldFilesOrTheShellsRedirections)
{
    const std::string dir = make_temp_dir();
    // A new file: 0666 less the umask, as "> file" gives it.
    for (const char* mask : {"022", "077", "002"}) {
        const std::string file = dir + "/NEW-" + mask;
        const std::string shell = dir + "/SHELL-" + mask;
        ASSERT_EQ(run_shell(std::string("umask ") + mask + " && " + program_command(soldek_binary) +
                            " TEXT -o " + shell_quoted(file) + on_a_date + " && : > " + shell_quoted(shell))
                      .status,
                  0);
        EXPECT_EQ(mode_of(file), mode_of(shell)) << mask;
    }
    // An old file keeps its bits, whatever the umask.
    const std::string old = dir + "/CAL.ANS";
    write_file(old, "yesterday");
    ASSERT_EQ(chmod(old.c_str(), 0640), 0);
    ASSERT_EQ(run_shell("umask 077 && " + program_command(soldek_binary) + " ANSI -o " + shell_quoted(old) +
                        on_a_date)
                  .status,
              0);
    EXPECT_EQ(mode_of(old), 0640U);
}

TEST(ProgramOutput, ALinkStaysAndTheFileItNamesGetsThePage)
{
    const std::string dir = make_temp_dir();
    ASSERT_EQ(run_shell("mkdir " + shell_quoted(dir + "/real") + " && echo yesterday > " +
                        shell_quoted(dir + "/real/CAL.PCB") + " && ln -s real/CAL.PCB " +
                        shell_quoted(dir + "/CAL.PCB"))
                  .status,
              0);
    const ProgramResult result = run_shell("cd " + shell_quoted(dir) + " && " +
                                           program_command(soldek_binary) + " PCB -o CAL.PCB" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(run_shell("readlink " + shell_quoted(dir + "/CAL.PCB")).out, "real/CAL.PCB\n");
    EXPECT_EQ(read_file_bytes(dir + "/real/CAL.PCB"), page_of("PCB"));
    EXPECT_EQ(names_in(dir + "/real"), Names{"CAL.PCB"});
}

// What a traced call returned: the text after its last " = ".
std::string returned(const std::string& call)
{
    const std::size_t at = call.rfind(" = ");
    return at == std::string::npos ? std::string() : call.substr(at + 3);
}

// Whether call is name(arguments...), with the arguments starting so.
bool is_call(const std::string& call, const std::string& name, const std::string& arguments)
{
    return call.compare(0, name.size() + 1, name + "(") == 0 &&
           call.compare(name.size() + 1, arguments.size(), arguments) == 0;
}

// The system calls that replace CAL.ANS and sync it and its folder, one a
// line, in a run started in folder that names the file as output, with
// standard input open or closed (then the files it opens get descriptor 0),
// and with a fault of the preloaded library, if any.
std::vector<std::string> traced_replacement(const std::string& folder, const std::string& output,
                                            bool stdin_closed, const char* fault)
{
    const std::string program =
        fault != nullptr ? program_with(soldek_binary, {fault}) : shell_quoted(soldek_binary);
    const TracedRun run = run_traced(
        "openat,fsync,rename,renameat,renameat2",
        program + " ANSI -o " + shell_quoted(output) + on_a_date + (stdin_closed ? " <&-" : ""), folder);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    std::vector<std::string> calls;
    for (const std::string& call : run.calls) {
        if (call.find("CAL.ANS") != std::string::npos || call.find("O_DIRECTORY") != std::string::npos ||
            call.compare(0, 6, "fsync(") == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

TEST(ProgramOutput, ThePageAndThenItsNameReachTheDiskBeforeTheRunEnds)
{
    std::string why;
    if (strace_unavailable(why)) {
        GTEST_SKIP() << why;
    }
    struct Case {
        const char* what;
        bool relative; // the file named in the working folder, "CAL.ANS"
        bool stdin_closed;
        const char* fault;
        bool linked; // the name a link to the file in boards/, its text the file's full path
    };
    for (const Case& c : {Case{"a full path", false, false, nullptr, false},
                          Case{"standard input closed", false, true, nullptr, false},
                          Case{"a name in the working folder", true, false, nullptr, false},
                          // The next name tried is the file's own too.
                          Case{"the first name for the new page taken", false, false,
                               "SOLDEK_TEST_TAKEN_TEMPORARIES=1", false},
                          // The folder synced is the file's, whose name is shorter than the
                          // link's text read before.
                          Case{"a link to a file in another folder", false, false, nullptr, true}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = make_temp_dir();
        const std::string named = c.relative ? "" : dir + "/";
        // Where the file is, and so the new page, as the calls name them.
        const std::string prefix = c.linked ? dir + "/boards/" : named;
        if (c.linked) {
            ASSERT_EQ(mkdir((dir + "/boards").c_str(), 0755), 0);
            ASSERT_EQ(symlink((prefix + "CAL.ANS").c_str(), (dir + "/CAL.ANS").c_str()), 0);
        }
        write_file((c.linked ? prefix : dir + "/") + "CAL.ANS", "yesterday\n");
        const std::vector<std::string> calls =
            traced_replacement(dir, named + "CAL.ANS", c.stdin_closed, c.fault);
        std::string all;
        for (const std::string& call : calls) {
            all += call + "\n";
        }
        // The new page is made anew beside the file, named ".CAL.ANS." and
        // six letters, synced, renamed over it, and then the folder that
        // holds the new name is synced: five calls in a row.
        const std::string opening = "openat(AT_FDCWD, \"";
        const std::string temporary = opening + prefix + ".CAL.ANS.";
        std::size_t i = 0;
        while (i < calls.size() && calls[i].compare(0, temporary.size(), temporary) != 0) {
            ++i;
        }
        ASSERT_LT(i + 4, calls.size()) << all;
        const std::string created = calls[i];
        const std::string name = created.substr(opening.size(), prefix.size() + 15);
        EXPECT_EQ(created.compare(temporary.size() + 6, 3, "\", "), 0) << created;
        const std::string page_descriptor = returned(created);
        for (const char* flag : {"O_WRONLY", "O_CREAT", "O_EXCL", "O_NOCTTY", "O_CLOEXEC", ", 0666)"}) {
            EXPECT_NE(created.find(flag), std::string::npos) << "the new page's " << flag << ": " << created;
        }
        EXPECT_TRUE(is_call(calls[i + 1], "fsync", page_descriptor + ")")) << all;
        EXPECT_EQ(returned(calls[i + 1]), "0") << all;
        EXPECT_EQ(calls[i + 2].compare(0, 6, "rename"), 0) << all;
        EXPECT_NE(calls[i + 2].find("\"" + name + "\", "), std::string::npos) << all;
        EXPECT_NE(calls[i + 2].find("\"" + prefix + "CAL.ANS\""), std::string::npos) << all;
        EXPECT_EQ(returned(calls[i + 2]), "0") << all;
        EXPECT_TRUE(is_call(calls[i + 3], "openat", "AT_FDCWD, \"" + (c.relative ? "." : prefix) + "\", "))
            << all;
        for (const char* flag : {"O_RDONLY", "O_DIRECTORY", "O_CLOEXEC"}) {
            EXPECT_NE(calls[i + 3].find(flag), std::string::npos) << "the folder's " << flag << ": " << all;
        }
        EXPECT_TRUE(is_call(calls[i + 4], "fsync", returned(calls[i + 3]) + ")")) << all;
        EXPECT_EQ(returned(calls[i + 4]), "0") << all;
        EXPECT_EQ(read_file_bytes(dir + "/CAL.ANS"), page_of("ANSI"));
    }
}

// The file that a link names, not there yet, is made by an open that could
// harm nothing, should a device or a link have been put there since the
// program looked: a terminal does not become the run's controlling one (a
// service that leads its session would hang up a serial line as it ends),
// a FIFO does not wait for a reader, a link is not followed.
TEST(ProgramOutput, AFileMadeThroughALinkIsOpenedSoThatNothingElseCouldBeHarmed)
{
    std::string why;
    if (strace_unavailable(why)) {
        GTEST_SKIP() << why;
    }
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/boards").c_str(), 0755), 0);
    ASSERT_EQ(symlink("boards/NEW.ANS", (dir + "/CAL.ANS").c_str()), 0);
    const TracedRun run = run_traced("open,openat", shell_quoted(soldek_binary) + " ANSI -o " +
                                                        shell_quoted(dir + "/CAL.ANS") + on_a_date);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    std::vector<std::string> made;
    for (const std::string& call : run.calls) {
        if (call.find("/boards/NEW.ANS\"") != std::string::npos &&
            call.find("O_CREAT") != std::string::npos) {
            made.push_back(call);
        }
    }
    ASSERT_EQ(made.size(), 1U) << "the file is made once, where the link leads";
    for (const char* flag : {"O_WRONLY", "O_NOFOLLOW", "O_NOCTTY", "O_NONBLOCK", ", 0666)"}) {
        EXPECT_NE(made[0].find(flag), std::string::npos) << made[0];
    }
    EXPECT_TRUE(read_file_bytes(dir + "/boards/NEW.ANS") == page_of("ANSI"));
}

// A failed run: status 1, one line on standard error that says what
// failed, nothing on standard output, yesterday's screen as it was and no
// temporary file left behind.
void expect_failure_leaving_yesterday(const ProgramResult& result, const std::string& file,
                                      const std::string& err)
{
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(read_file_bytes(file), "yesterday\n");
    const std::size_t slash = file.rfind('/');
    EXPECT_EQ(names_in(file.substr(0, slash)), Names{file.substr(slash + 1)});
}

// The program run with faults to replace yesterday's screen CAL.ANS in a
// new folder.
struct Replacing {
    std::string dir;
    std::string file;
    ProgramResult result;
};

Replacing replace_yesterdays_screen(const std::vector<std::string>& faults)
{
    Replacing run;
    run.dir = make_temp_dir();
    run.file = run.dir + "/CAL.ANS";
    write_file(run.file, "yesterday\n");
    run.result =
        run_shell(program_with(soldek_binary, faults) + " ANSI -o " + shell_quoted(run.file) + on_a_date);
    return run;
}

TEST(ProgramOutput, EveryFailureOnTheWayLeavesYesterdaysScreen)
{
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        const char* err; // after "soldek: <file>: "
    };
    const Case cases[] = {
        {"a full disk", {"SOLDEK_TEST_FAIL_FLUSH=ENOSPC"}, "cannot write the page: No space left on device"},
        {"every name for the new page taken",
         {"SOLDEK_TEST_TAKEN_TEMPORARIES=1000"},
         "cannot create a temporary file beside it: File exists"},
        {"the hundred names the program tries taken",
         {"SOLDEK_TEST_TAKEN_TEMPORARIES=100"},
         "cannot create a temporary file beside it: File exists"},
        {"a disk that fails the sync",
         {"SOLDEK_TEST_FAIL_FSYNC=EIO"},
         "cannot flush the page to the disk: Input/output error"},
        // The first failure is the one said: the page that could not be
        // written is not synced.
        {"a disk that fails the writing, and would fail the sync",
         {"SOLDEK_TEST_FAIL_FLUSH=ENOSPC", "SOLDEK_TEST_FAIL_FSYNC=EIO"},
         "cannot write the page: No space left on device"},
        {"a rename that fails",
         {"SOLDEK_TEST_FAIL_RENAME=EXDEV"},
         "cannot rename the new page over it: Invalid cross-device link"},
        {"no memory for the new page's stream",
         {"SOLDEK_TEST_FAIL_FDOPEN=ENOMEM"},
         "cannot write the page: Cannot allocate memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replacing run = replace_yesterdays_screen(c.faults);
        expect_failure_leaving_yesterday(run.result, run.file, "soldek: " + run.file + ": " + c.err + "\n");
    }
}

// A link to a file not there yet gets that file, as "> name" makes it,
// where the link's text leads, and the page goes there only while the name
// still leads to it: a link slipped in between the program's look through
// the name and its look at the link, and changed again, must not lead the
// page anywhere else; the file made for it stays empty, as after "> name".
TEST(ProgramOutput, ALinkToAFileNotThereYetGetsThePageOnlyWhileTheNameLeadsThere)
{
    // shared/CAL.ANS -> ../other/CAL.ANS, made before the run or slipped in
    // during it, and what becomes of it then.
    enum class Link { before, slipped_in, slipped_in_and_out, slipped_in_and_repointed };
    enum class Left { empty, page, precious }; // other/CAL.ANS
    struct Case {
        const char* what;
        Link link;
        bool other_there;  // other/CAL.ANS holds "precious\n" before the run
        const char* fault; // or nullptr
        int status;
        const char* err; // after "soldek: <shared>/CAL.ANS: "; "" for none
        Left other;
    };
    const char* const refused = "cannot follow its links to the file they name";
    const Case cases[] = {
        {"a link to a file not there yet", Link::before, false, nullptr, 0, "", Left::page},
        {"the same, on a full disk", Link::before, false, "SOLDEK_TEST_FAIL_FLUSH=ENOSPC", 1,
         "cannot write the page: No space left on device", Left::empty},
        {"the same, every name for the new page taken", Link::before, false,
         "SOLDEK_TEST_TAKEN_TEMPORARIES=1000", 1, "cannot create a temporary file beside it: File exists",
         Left::empty},
        {"a link slipped in and left", Link::slipped_in, false, nullptr, 0, "", Left::page},
        {"a link to a file that is there, slipped in and left", Link::slipped_in, true, nullptr, 0, "",
         Left::page},
        {"a link slipped in and pointed elsewhere", Link::slipped_in_and_repointed, false, nullptr, 1,
         refused, Left::empty},
        {"a link to a file that is there, slipped in and pointed elsewhere", Link::slipped_in_and_repointed,
         true, nullptr, 1, refused, Left::precious},
        {"a link slipped in and out again", Link::slipped_in_and_out, false, nullptr, 1, refused,
         Left::empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = make_temp_dir();
        ASSERT_EQ(mkdir((dir + "/shared").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((dir + "/other").c_str(), 0755), 0);
        write_file(dir + "/decoy", "decoy\n");
        if (c.other_there) {
            write_file(dir + "/other/CAL.ANS", "precious\n");
            ASSERT_EQ(chmod((dir + "/other/CAL.ANS").c_str(), 0640), 0);
        }
        const std::string name = dir + "/shared/CAL.ANS";
        std::vector<std::string> faults;
        if (c.link == Link::before) {
            ASSERT_EQ(symlink("../other/CAL.ANS", name.c_str()), 0);
        } else {
            faults.emplace_back("SOLDEK_TEST_SLIP_IN_LINK=../other/CAL.ANS");
        }
        if (c.link == Link::slipped_in_and_out) {
            faults.emplace_back("SOLDEK_TEST_SLIP_OUT_LINK=1");
        }
        if (c.link == Link::slipped_in_and_repointed) {
            faults.emplace_back("SOLDEK_TEST_REPOINT_LINK=../decoy");
        }
        if (c.fault != nullptr) {
            faults.emplace_back(c.fault);
        }
        const ProgramResult result =
            run_shell(program_with(soldek_binary, faults) + " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, *c.err == '\0' ? std::string() : "soldek: " + name + ": " + c.err + "\n");
        // A file is always left where the link leads, and nothing else
        // beside either file: no temporary file.
        EXPECT_EQ(read_file_bytes(dir + "/other/CAL.ANS"), c.other == Left::page       ? page_of("ANSI")
                                                           : c.other == Left::precious ? "precious\n"
                                                                                       : "");
        if (c.other_there) {
            EXPECT_EQ(mode_of(dir + "/other/CAL.ANS"), 0640U) << "the file that was there keeps its mode";
        }
        EXPECT_EQ(names_in(dir + "/other"), Names{"CAL.ANS"});
        const bool linked = c.link == Link::before || c.link == Link::slipped_in;
        if (linked || c.link == Link::slipped_in_and_repointed) {
            char text[64] = {};
            EXPECT_GT(readlink(name.c_str(), text, sizeof text - 1), 0) << "the link stays";
            EXPECT_EQ(names_in(dir + "/shared"), Names{"CAL.ANS"});
        } else {
            EXPECT_EQ(names_in(dir + "/shared"), Names{}) << "nothing is made at the name";
        }
        EXPECT_EQ(read_file_bytes(dir + "/decoy"), "decoy\n");
    }
}

// A link at path with text, given to owner unless that is this user; false
// when the system refuses to give it (a user namespace that maps no other
// user).
bool make_link(const std::string& text, const std::string& path, uid_t owner)
{
    return symlink(text.c_str(), path.c_str()) == 0 &&
           (owner == geteuid() || lchown(path.c_str(), owner, static_cast<gid_t>(-1)) == 0);
}

// A folder of its own holding boards/A, yesterday's screen with these
// bytes and this mode, for a link to lead to.
std::string folder_with_screen(const std::string& bytes, mode_t mode)
{
    const std::string dir = make_temp_dir();
    EXPECT_EQ(mkdir((dir + "/boards").c_str(), 0755), 0);
    write_file(dir + "/boards/A", bytes);
    EXPECT_EQ(chmod((dir + "/boards/A").c_str(), mode), 0);
    return dir;
}

// Whoever may write the board's folder must not be able to send the page of
// a nightly job over any file that job may write: a link of another user,
// anywhere on the way, is not followed, whether the file it names is there
// or not, and nothing is written or made. As root the link is given to
// another user; anyone else makes it and tells the program that it runs
// as another.
TEST(ProgramOutput, ALinkOfAnotherUserIsNotFollowed)
{
    const bool as_root = geteuid() == 0;
    const uid_t link_owner = as_root ? 65534 : geteuid();
    const std::vector<std::string> runner =
        as_root ? std::vector<std::string>{}
                : std::vector<std::string>{"SOLDEK_TEST_RUNNER=" + std::to_string(geteuid() + 1)};
    struct Case {
        const char* what;
        const char* link; // CAL.ANS names this
    };
    const Case cases[] = {
        {"to a file that is there", "boards/A"},
        {"to a file not there yet", "boards/new"},
        {"to a file that is there, through a folder's link", "screens/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder_with_screen("precious\n", 0600);
        ASSERT_EQ(symlink("boards", (dir + "/screens").c_str()), 0);
        const std::string name = dir + "/CAL.ANS";
        if (!make_link(c.link, name, link_owner)) {
            GTEST_SKIP() << no_other_user;
        }
        const ProgramResult result =
            run_shell(program_with(soldek_binary, runner) + " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links, as one is another user's\n");
        EXPECT_EQ(read_file_bytes(dir + "/boards/A"), "precious\n");
        EXPECT_EQ(mode_of(dir + "/boards/A"), 0600U);
        EXPECT_EQ(names_in(dir + "/boards"), Names{"A"});
        EXPECT_EQ(names_in(dir), (Names{"CAL.ANS", "boards", "screens"}));
    }
}

// A link whose text cannot be read, on a failing disk or share, is not
// followed anywhere: the run fails with the system's reason, and the file
// it names keeps yesterday's screen.
TEST(ProgramOutput, ALinkThatCannotBeReadFailsTheRunWithTheSystemsReason)
{
    struct Case {
        const char* fault;
        const char* reason;
    };
    for (const Case& c : {Case{"EIO", "Input/output error"}, Case{"ENOMEM", "Cannot allocate memory"}}) {
        SCOPED_TRACE(c.fault);
        const std::string dir = folder_with_screen("yesterday\n", 0640);
        const std::string name = dir + "/CAL.ANS";
        ASSERT_EQ(symlink("boards/A", name.c_str()), 0);
        const ProgramResult result =
            run_shell(program_with(soldek_binary, {std::string("SOLDEK_TEST_FAIL_LINK_READ=") + c.fault}) +
                      " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links: " + c.reason + "\n");
        EXPECT_EQ(read_file_bytes(dir + "/boards/A"), "yesterday\n");
        EXPECT_EQ(names_in(dir + "/boards"), Names{"A"});
        EXPECT_EQ(names_in(dir), (Names{"CAL.ANS", "boards"}));
    }
}

// A second name of a link of the runner's or of root's is not followed:
// where the system lets anyone make a hard link to any file, another user
// could have given it that name in a folder they may write.
TEST(ProgramOutput, ALinkWithASecondNameIsNotFollowed)
{
    const std::string dir = make_temp_dir();
    write_file(dir + "/A", "precious\n");
    ASSERT_EQ(symlink("A", (dir + "/elsewhere").c_str()), 0);
    const std::string name = dir + "/CAL.ANS";
    ASSERT_EQ(link((dir + "/elsewhere").c_str(), name.c_str()), 0) << "a second name of the link itself";
    const ProgramResult result =
        run_shell(program_command(soldek_binary) + " ANSI -o " + shell_quoted(name) + on_a_date);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links, as one has a second name\n");
    EXPECT_EQ(read_file_bytes(dir + "/A"), "precious\n");
    EXPECT_EQ(names_in(dir), (Names{"A", "CAL.ANS", "elsewhere"}));
}

// The links a run follows are its own user's and root's, at every step of
// a chain of links: root's, for a job run as another user (a board's
// folder that an administrator linked elsewhere), are followed; one of
// another user's anywhere in the chain is not. Only root can make links of
// two users here.
TEST(ProgramOutput, OnlyLinksOfTheRunnerOrOfRootAreFollowed)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make links that belong to other users";
    }
    const uid_t board = 65534;
    const uid_t stranger = 65533;
    struct Case {
        const char* what;
        uid_t runner;
        uid_t first;  // CAL.ANS -> hop
        uid_t second; // hop -> boards/A
        bool followed;
    };
    const Case cases[] = {
        {"root's links, for a run as another user", board, 0, 0, true},
        {"the user's own links", board, board, board, true},
        {"the user's own link, then root's", board, board, 0, true},
        {"root's link, then another user's", 0, 0, board, false},
        {"the user's own link, then another user's", board, board, stranger, false},
        {"another user's link, then root's", board, stranger, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = folder_with_screen("yesterday\n", 0640);
        const std::string name = dir + "/CAL.ANS";
        if (!make_link("hop", name, c.first) || !make_link("boards/A", dir + "/hop", c.second)) {
            GTEST_SKIP() << no_other_user;
        }
        const ProgramResult result =
            run_shell(program_with(soldek_binary, {"SOLDEK_TEST_RUNNER=" + std::to_string(c.runner)}) +
                      " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.out, "");
        if (c.followed) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(read_file_bytes(dir + "/boards/A") == page_of("ANSI"));
            EXPECT_EQ(mode_of(dir + "/boards/A"), 0640U);
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      "soldek: " + name + ": cannot follow its links, as one is another user's\n");
            EXPECT_EQ(read_file_bytes(dir + "/boards/A"), "yesterday\n");
        }
        EXPECT_EQ(names_in(dir + "/boards"), Names{"A"});
    }
}

// A link to a device, slipped in after the look: the device is no file to
// replace, and nothing is made beside it.
TEST(ProgramOutput, ALinkToADeviceSlippedInIsNoFileToReplace)
{
    const std::string dir = make_temp_dir();
    const std::string device = device_like("/dev/null");
    const std::string name = dir + "/CAL.ANS";
    const ProgramResult result =
        run_shell(program_with(soldek_binary, {"SOLDEK_TEST_SLIP_IN_LINK=" + device}) + " ANSI -o " +
                  shell_quoted(name) + on_a_date);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "soldek: " + name + ": cannot replace it, as it is not a regular file\n");
    EXPECT_EQ(names_in(dir), Names{"CAL.ANS"});
    struct stat status {};
    ASSERT_EQ(stat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    if (device != "/dev/null") {
        EXPECT_EQ(names_in(device.substr(0, device.rfind('/'))), Names{"null"});
    }
}

// A link slipped in to a FIFO that no one reads: the file is opened without
// waiting for a reader, which would never come, and refused.
TEST(ProgramOutput, ALinkToAFifoSlippedInIsRefusedWithoutWaitingForAReader)
{
    const std::string dir = make_temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string name = dir + "/CAL.ANS";
    const ProgramResult result =
        run_shell("timeout 20 " + program_with(soldek_binary, {"SOLDEK_TEST_SLIP_IN_LINK=" + fifo}) +
                  " ANSI -o " + shell_quoted(name) + on_a_date);
    EXPECT_EQ(result.status, 1) << "124: the program waited for a reader";
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "soldek: " + name + ": cannot replace it: No such device or address\n");
    EXPECT_EQ(names_in(dir), (Names{"CAL.ANS", "fifo"}));
}

// The name changes after the program looked at it: another run renames its
// page over the file, or a link is swapped in or pointed elsewhere. The
// page replaces the file that the system reaches through the name and that
// the links' texts, as read, lead to, taking that file's mode; where the
// two keep differing the run is refused, and every file keeps what it held.
TEST(ProgramOutput, ANameThatChangesUnderTheRunIsLookedAtAgain)
{
    struct Case {
        const char* what;
        const char* link; // CAL.ANS is a link with this text; or nullptr, the file itself
        const char* from; // renamed to `to` at the moment `at` names, or nullptr
        const char* to;
        const char* at;
        const char* flip;  // SOLDEK_TEST_FLIP_LINK, or nullptr
        const char* paged; // the file that gets the page, or nullptr
        const char* err;   // when none does: after "soldek: <name>: "
    };
    const char* const changed = "cannot follow its links to the file they name";
    const Case cases[] = {
        {"another run's page renamed over the file", nullptr, "other-run", "CAL.ANS", "before-read", nullptr,
         "CAL.ANS", nullptr},
        {"the same, after the program read that it is no link", nullptr, "other-run", "CAL.ANS", "after-read",
         nullptr, "CAL.ANS", nullptr},
        {"another run's page renamed over the file a link names", "boards/A", "boards/other-run", "boards/A",
         "before-read", nullptr, "boards/A", nullptr},
        {"the same, for a file the program made through the link", "boards/C", "boards/other-run", "boards/C",
         "after-create", nullptr, "boards/C", nullptr},
        {"the link pointed elsewhere before the program read it", "boards/A", "relink", "CAL.ANS",
         "before-read", nullptr, "boards/B", nullptr},
        {"the link pointed elsewhere while the program holds it", "boards/A", "relink", "CAL.ANS",
         "while-looking", nullptr, "boards/A", nullptr},
        {"a link swapped in after the program read that the name is none", nullptr, "relink", "CAL.ANS",
         "after-read", nullptr, nullptr, changed},
        {"a FIFO renamed over the file after the program read that it is no link", nullptr, "fifo", "CAL.ANS",
         "after-read", nullptr, nullptr, "cannot replace it, as it is not a regular file"},
        {"a link that names another file while the program reads it", "boards/A", nullptr, nullptr, nullptr,
         "boards/A:boards/B", nullptr, changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = make_temp_dir();
        ASSERT_EQ(mkdir((dir + "/boards").c_str(), 0755), 0);
        // Yesterday's screen is its owner's alone; what comes in its place
        // may be read by the group.
        std::map<std::string, std::string> held{{"boards/A", "yesterday\n"},
                                                {"boards/B", "precious\n"},
                                                {"other-run", "other run\n"},
                                                {"boards/other-run", "other run\n"}};
        if (c.link == nullptr) {
            held["CAL.ANS"] = "yesterday\n";
        }
        for (const auto& [file, bytes] : held) {
            write_file(dir + "/" + file, bytes);
            ASSERT_EQ(chmod((dir + "/" + file).c_str(), bytes == "yesterday\n" ? 0600 : 0640), 0);
        }
        ASSERT_EQ(symlink("boards/B", (dir + "/relink").c_str()), 0);
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
        if (c.link != nullptr) {
            ASSERT_EQ(symlink(c.link, (dir + "/CAL.ANS").c_str()), 0);
        }
        std::vector<std::string> faults;
        bool link_at_the_end = c.link != nullptr;
        if (c.from != nullptr) {
            faults.push_back("SOLDEK_TEST_RENAME_FROM=" + dir + "/" + c.from);
            faults.push_back("SOLDEK_TEST_RENAME_TO=" + dir + "/" + c.to);
            faults.push_back(std::string("SOLDEK_TEST_RENAME_AT=") + c.at);
            if (held.count(c.from) != 0) {
                held[c.to] = held[c.from];
                held.erase(c.from);
            } else {
                held.erase(c.to); // the link or the FIFO takes the name
                link_at_the_end = std::string(c.from) == "relink";
            }
        }
        if (c.flip != nullptr) {
            faults.push_back(std::string("SOLDEK_TEST_FLIP_LINK=") + c.flip);
        }
        const std::string name = dir + "/CAL.ANS";
        const ProgramResult result =
            run_shell(program_with(soldek_binary, faults) + " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.out, "");
        if (c.paged != nullptr) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            const unsigned mode = held[c.paged] == "yesterday\n" ? 0600U : 0640U;
            held[c.paged] = page_of("ANSI");
            EXPECT_EQ(mode_of(dir + "/" + c.paged), mode) << "the mode of the file replaced";
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "soldek: " + name + ": " + c.err + "\n");
        }
        for (const auto& [file, bytes] : held) {
            EXPECT_TRUE(read_file_bytes(dir + "/" + file) == bytes) << file << " holds what it should";
        }
        if (link_at_the_end) {
            char text[64] = {};
            EXPECT_GT(readlink(name.c_str(), text, sizeof text - 1), 0) << "the link stays";
        }
        if (c.from != nullptr && std::string(c.from) == "fifo") {
            struct stat status {};
            EXPECT_EQ(lstat(name.c_str(), &status), 0);
            EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO stays";
        }
        // No temporary file is left in either folder.
        for (const std::string& folder : {dir, dir + "/boards"}) {
            for (const std::string& entry : names_in(folder)) {
                EXPECT_NE(entry[0], '.') << folder << "/" << entry;
            }
        }
    }
}

// A link to a file not there yet, and a link put where it leads after the
// program found nothing there: the file is made where the link's text
// leads or not at all, never where the new link points, even for a moment.
TEST(ProgramOutput, ALinkPutWhereALinkLeadsIsNotFollowedToMakeTheFile)
{
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/boards").c_str(), 0755), 0);
    const std::string name = dir + "/CAL.ANS";
    ASSERT_EQ(symlink("boards/C", name.c_str()), 0);
    ASSERT_EQ(symlink("D", (dir + "/aside").c_str()), 0);
    const ProgramResult result =
        run_shell(program_with(soldek_binary, {"SOLDEK_TEST_RENAME_FROM=" + dir + "/aside",
                                               "SOLDEK_TEST_RENAME_TO=" + dir + "/boards/C",
                                               "SOLDEK_TEST_RENAME_AT=after-nothing"}) +
                  " ANSI -o " + shell_quoted(name) + on_a_date);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links to the file they name\n");
    EXPECT_EQ(names_in(dir + "/boards"), Names{"C"}) << "nothing is made where the new link points";
    EXPECT_EQ(names_in(dir), (Names{"CAL.ANS", "boards"}));
}

// A chain of links put at the name after the program found nothing there,
// ending in a file not there yet: followed as far as the system follows
// one, so that its end is made and gets the page; one link more is refused
// as "> name" refuses it, and nothing is made at its end.
TEST(ProgramOutput, AChainOfLinksPutAtTheNameIsFollowedNoFurtherThanTheSystemFollowsOne)
{
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        const std::string dir = make_temp_dir();
        // L1 -> L2 -> ... -> L<links> -> NEW.ANS; L1 is renamed to CAL.ANS.
        const std::string first = chain_of_links(dir, links, "NEW.ANS");
        Names left{"CAL.ANS"};
        for (int i = 2; i <= links; ++i) {
            std::string link = "L";
            link += std::to_string(i);
            left.push_back(link);
        }
        const std::string name = dir + "/CAL.ANS";
        const ProgramResult result = run_shell(
            program_with(soldek_binary, {"SOLDEK_TEST_RENAME_FROM=" + first, "SOLDEK_TEST_RENAME_TO=" + name,
                                         "SOLDEK_TEST_RENAME_AT=before-read"}) +
            " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.out, "");
        if (links == 40) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(read_file_bytes(dir + "/NEW.ANS") == page_of("ANSI"));
            left.emplace_back("NEW.ANS");
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      "soldek: " + name + ": cannot follow its links: Too many levels of symbolic links\n");
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names_in(dir), left);
    }
}

// Other runs rename their pages over the file between each look at the
// file the links lead to and the look through the name. The two are
// compared three times at most: a file that settles by then gets the page,
// with the mode of the file it replaces; one that does not is refused.
TEST(ProgramOutput, AFileRenamedOverBetweenEveryLookIsGivenThreeLooks)
{
    struct Case {
        int trades;           // times CAL.ANS and other-run trade names
        const char* replaced; // what the file that gets the page held, or nullptr
        mode_t mode;
    };
    const Case cases[] = {
        {1, "other run\n", 0640},
        {2, "yesterday\n", 0600},
        {3, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.trades) + " trades");
        const std::string dir = make_temp_dir();
        const std::string name = dir + "/CAL.ANS";
        const std::string other = dir + "/other-run";
        write_file(name, "yesterday\n");
        ASSERT_EQ(chmod(name.c_str(), 0600), 0);
        write_file(other, "other run\n");
        ASSERT_EQ(chmod(other.c_str(), 0640), 0);
        const ProgramResult result =
            run_shell(program_with(soldek_binary, {"SOLDEK_TEST_TRADE_WITH=" + other,
                                                   "SOLDEK_TEST_TRADE_TIMES=" + std::to_string(c.trades)}) +
                      " ANSI -o " + shell_quoted(name) + on_a_date);
        EXPECT_EQ(result.out, "");
        const bool odd = c.trades % 2 == 1;
        if (c.replaced != nullptr) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(read_file_bytes(name) == page_of("ANSI"));
            EXPECT_EQ(mode_of(name), static_cast<unsigned>(c.mode));
            EXPECT_EQ(read_file_bytes(other), odd ? "yesterday\n" : "other run\n");
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links to the file they name\n");
            EXPECT_EQ(read_file_bytes(name), odd ? "other run\n" : "yesterday\n");
            EXPECT_EQ(read_file_bytes(other), odd ? "yesterday\n" : "other run\n");
        }
        EXPECT_EQ(names_in(dir), (Names{"CAL.ANS", "other-run"}));
    }
}

TEST(ProgramOutput, BesideANameCloseToTheLongestTheNewPageIsNamedAfterTheProgram)
{
    std::string why;
    if (strace_unavailable(why)) {
        GTEST_SKIP() << why;
    }
    const std::string dir = make_temp_dir();
    const long longest = pathconf(dir.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 16);
    const std::string file = dir + "/" + std::string(static_cast<std::size_t>(longest), 'n');
    write_file(file, "yesterday\n");
    const TracedRun run =
        run_traced("openat", shell_quoted(soldek_binary) + " ANSI -o " + shell_quoted(file) + on_a_date);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    // ".<name>.xxxxxx" is too long: ".soldek.xxxxxx" is made instead.
    const std::string temporary = "openat(AT_FDCWD, \"" + dir + "/.soldek.";
    std::string all;
    bool made = false;
    for (const std::string& call : run.calls) {
        all += call + "\n";
        made = made || (call.compare(0, temporary.size(), temporary) == 0 &&
                        call.find("O_EXCL") != std::string::npos && returned(call).compare(0, 1, "-") != 0);
    }
    EXPECT_TRUE(made) << all;
    EXPECT_EQ(read_file_bytes(file), page_of("ANSI"));
}

// Whether the system lays out each run's memory anew (address space layout
// randomisation), so that a run's stack lies elsewhere each time.
bool runs_are_laid_out_anew()
{
    const std::string setting = read_file_bytes("/proc/sys/kernel/randomize_va_space");
    return (personality(0xFFFFFFFF) & ADDR_NO_RANDOMIZE) == 0 && !setting.empty() && setting[0] != '0';
}

// The names a run tries for the new page are each new, six letters or
// digits after ".CAL.ANS.", so that names left behind by runs that were
// killed, or put in the folder by another user, cannot stop it; and where
// each run's stack lies elsewhere, the next run tries other names, not
// only another first one.
TEST(ProgramOutput, EveryNameTriedForTheNewPageIsNew)
{
    const std::string logs = make_temp_dir();
    std::vector<std::set<std::string>> runs;
    for (const char* log : {"/first", "/second"}) {
        SCOPED_TRACE(log);
        const Replacing run = replace_yesterdays_screen(
            {"SOLDEK_TEST_TAKEN_TEMPORARIES=99", "SOLDEK_TEST_TAKEN_LOG=" + logs + log});
        EXPECT_EQ(run.result.status, 0) << run.result.err;
        EXPECT_TRUE(read_file_bytes(run.file) == page_of("ANSI"));
        const std::string prefix = run.dir + "/.CAL.ANS.";
        std::set<std::string>& letters = runs.emplace_back();
        std::istringstream names(read_file_bytes(logs + log));
        for (std::string name; std::getline(names, name);) {
            ASSERT_EQ(name.size(), prefix.size() + 6) << name;
            EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
            EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", prefix.size()),
                      std::string::npos)
                << name;
            EXPECT_TRUE(letters.insert(name.substr(prefix.size())).second) << name << " tried again";
        }
        EXPECT_EQ(letters.size(), 99U);
    }
    if (emulated() || !runs_are_laid_out_anew()) {
        // An emulator lays out the program it runs alike each time.
        GTEST_SKIP() << "each run's stack lies where the last one's did here, and so do its names";
    }
    // Of 36 to the sixth names, two runs of 99 share one about once in
    // 200,000 pairs of runs.
    std::vector<std::string> both;
    std::set_intersection(runs[0].begin(), runs[0].end(), runs[1].begin(), runs[1].end(),
                          std::back_inserter(both));
    EXPECT_TRUE(both.empty()) << both.size() << " names tried by both runs, the first " << both.front();
}

TEST(ProgramOutput, WhatComesAfterTheRenameIsReportedWithTheNewPageInPlace)
{
    struct Case {
        const char* what;
        const char* fault;
        int status;
        std::string err; // after "soldek: <file>: "
    };
    const Case cases[] = {
        // A name that is taken is passed over.
        {"the first name for the new page taken", "SOLDEK_TEST_TAKEN_TEMPORARIES=1", 0, ""},
        {"all but the last of the hundred names tried taken", "SOLDEK_TEST_TAKEN_TEMPORARIES=99", 0, ""},
        {"a file system that cannot sync a folder", "SOLDEK_TEST_FAIL_FOLDER_FSYNC=EINVAL", 0, ""},
        {"a folder that fails its sync", "SOLDEK_TEST_FAIL_FOLDER_FSYNC=EIO", 1,
         "replaced, but cannot sync its folder: Input/output error"},
        // Only one that this user may not read is left unsynced without a word.
        {"a folder this user may not read", "SOLDEK_TEST_FAIL_FOLDER_OPEN=EACCES", 0, ""},
        {"a folder that fails to open", "SOLDEK_TEST_FAIL_FOLDER_OPEN=EIO", 1,
         "replaced, but cannot sync its folder: Input/output error"},
        {"no descriptor left to open the folder", "SOLDEK_TEST_FAIL_FOLDER_OPEN=EMFILE", 1,
         "replaced, but cannot sync its folder: Too many open files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Replacing run = replace_yesterdays_screen({c.fault});
        EXPECT_EQ(run.result.status, c.status);
        EXPECT_EQ(run.result.err, c.err.empty() ? "" : "soldek: " + run.file + ": " + c.err + "\n");
        EXPECT_EQ(read_file_bytes(run.file), page_of("ANSI"));
        EXPECT_EQ(names_in(run.dir), Names{"CAL.ANS"});
    }
}

TEST(ProgramOutput, AFolderThatMayOnlyBeWrittenToTakesThePageUnsynced)
{
    // Such a folder cannot be opened to be synced; the page goes in all the
    // same, as the one thing the user may do there.
    if (const std::string why = root_cannot_be_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string root = make_temp_dir();
    const std::string dir = root + "/drop";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    write_file(dir + "/CAL.ANS", "yesterday\n");
    const bool as_root = geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(
            run_shell("chmod 755 " + shell_quoted(root) + " && chown -R 65534:65534 " + shell_quoted(dir))
                .status,
            0);
    }
    ASSERT_EQ(chmod(dir.c_str(), 0333), 0);
    const std::string as_user = as_nobody_when_root();
    const ProgramResult result = run_shell(as_user + program_command(soldek_binary) + " ANSI -o " +
                                           shell_quoted(dir + "/CAL.ANS") + on_a_date);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file_bytes(dir + "/CAL.ANS"), page_of("ANSI"));
}

TEST(ProgramOutput, AFolderThatCannotBeWrittenToLeavesYesterdaysScreen)
{
    if (const std::string why = root_cannot_be_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string dir = make_temp_dir();
    const std::string file = dir + "/CAL.ANS";
    write_file(file, "yesterday\n");
    ASSERT_EQ(run_shell("chmod 755 " + shell_quoted(dir) + " && chmod 644 " + shell_quoted(file)).status, 0);
    // Root may write anywhere; it runs the program as nobody.
    const std::string as_user = as_nobody_when_root();
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const ProgramResult result =
        run_shell(as_user + program_command(soldek_binary) + " ANSI -o " + shell_quoted(file) + on_a_date);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    expect_failure_leaving_yesterday(
        result, file, "soldek: " + file + ": cannot create a temporary file beside it: Permission denied\n");
}

const std::string no_file_system_here =
    "no file system of its own can be mounted here (" + no_user_namespace + ")";

// The command that runs script in a mount namespace of its own, whose
// mounts reach no other.
std::string in_a_mount_namespace(const std::string& script)
{
    return unshare_mount() + " --propagation private sh -c " + shell_quoted(script);
}

// Runs script with a file system of size in memory mounted on dir, in a
// mount namespace of its own (root makes one directly, anyone else inside
// a user namespace of their own). Root in a chroot, where / is no mount
// point that could be made private, mounts it for the span of the script
// and takes it away after. Nothing when no file system can be had.
std::optional<ProgramResult> on_a_file_system_of_its_own(const std::string& dir, const std::string& size,
                                                         const std::string& script)
{
    const std::string mount = "mount -t tmpfs -o size=" + size + " none " + shell_quoted(dir);
    if (run_shell(in_a_mount_namespace(mount)).status == 0) {
        return run_shell(in_a_mount_namespace(mount + " && " + script));
    }
    if (geteuid() == 0 && run_shell(mount).status == 0) {
        const ProgramResult result = run_shell(script);
        EXPECT_EQ(run_shell("umount -l " + shell_quoted(dir)).status, 0)
            << "the file system stays on " << dir;
        return result;
    }
    return std::nullopt;
}

TEST(ProgramOutput, AReallyFullDiskLeavesYesterdaysScreen)
{
    // 8 KiB: one block holds yesterday's screen, another file the rest.
    const std::string dir = make_temp_dir();
    const std::string file = dir + "/CAL.ANS";
    const auto result = on_a_file_system_of_its_own(
        dir, "8k",
        "echo yesterday > " + shell_quoted(file) + " && (head -c 8192 /dev/zero > " +
            shell_quoted(dir + "/filler") + " 2>/dev/null; true) && " + program_command(soldek_binary) +
            " ANSI -o " + shell_quoted(file) + on_a_date + "; echo status $?; cat " + shell_quoted(file) +
            "; ls -A " + shell_quoted(dir));
    if (!result.has_value()) {
        GTEST_SKIP() << no_file_system_here;
    }
    EXPECT_EQ(result->out, "status 1\nyesterday\nCAL.ANS\nfiller\n");
    EXPECT_EQ(result->err, "soldek: " + file + ": cannot write the page: No space left on device\n");
}

TEST(ProgramOutput, AReadOnlyFileSystemLeavesYesterdaysScreen)
{
    // Remounted read-only, as a board's share after an error. A bind
    // remount, since a user namespace may not remount the file system itself.
    const std::string dir = make_temp_dir();
    const std::string file = dir + "/CAL.ANS";
    const auto result = on_a_file_system_of_its_own(
        dir, "64k",
        "echo yesterday > " + shell_quoted(file) + " && mount -o remount,bind,ro " + shell_quoted(dir) +
            " && " + program_command(soldek_binary) + " ANSI -o " + shell_quoted(file) + on_a_date +
            "; echo status $?; cat " + shell_quoted(file) + "; ls -A " + shell_quoted(dir));
    if (!result.has_value()) {
        GTEST_SKIP() << no_file_system_here;
    }
    EXPECT_EQ(result->out, "status 1\nyesterday\nCAL.ANS\n");
    EXPECT_EQ(result->err,
              "soldek: " + file + ": cannot create a temporary file beside it: Read-only file system\n");
}

TEST(ProgramOutput, AFileInTheRootFolderGetsItsNewPageThere)
{
    // A board's screens at the top of a container's own root: the new page
    // is made in "/", beside the file, and not in the working folder, here
    // another file system, over which it could not be renamed.
    if (emulated()) {
        GTEST_SKIP() << "the program runs under an emulator, which a root of its own does not hold";
    }
    const std::string root = make_temp_dir();
    // A root in memory with the system's /usr, for the program's libraries
    // and the shell, and its /proc.
    const std::string script =
        "mount -t tmpfs none " + shell_quoted(root) + " && cd " + shell_quoted(root) +
        " && mkdir proc usr work && mount --rbind /proc proc && mount --rbind /usr usr && ln -s usr/bin bin "
        "&& ln -s usr/lib lib && "
        "ln -s usr/lib64 lib64 && cp " +
        shell_quoted(soldek_binary) +
        " soldek && echo yesterday > CAL.ANS && mount -t tmpfs none work && chroot . /bin/sh -c "
        "'cd /work && /soldek ANSI -o /CAL.ANS" +
        on_a_date + "; echo status $?; ls -A / /work; cat /CAL.ANS'";
    const ProgramResult result = run_shell(in_a_mount_namespace(script));
    if (result.out.compare(0, 7, "status ") != 0) {
        GTEST_SKIP() << "no root of its own can be made here (" << no_user_namespace << "): " << result.err;
    }
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "status 0\n/:\nCAL.ANS\nbin\nlib\nlib64\nproc\nsoldek\nusr\nwork\n\n/work:\n" +
                              page_of("ANSI"));
}

TEST(ProgramOutput, ALinkThatNamesAFileOfAnotherFileSystemWhileTheProgramReadsItIsRefused)
{
    // Files of two file systems may have one number, as the first file of
    // each new file system in memory has: the file the link's text leads to
    // is the one the name reaches only where their file systems agree too.
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/b").c_str(), 0755), 0);
    const std::string name = dir + "/CAL.ANS";
    ASSERT_EQ(symlink("a/CAL", name.c_str()), 0);
    const std::string script =
        "cd " + shell_quoted(dir) +
        " && mount -t tmpfs none a && mount -t tmpfs none b && echo yesterday > a/CAL && "
        "echo precious > b/CAL && stat -c %i a/CAL b/CAL && " +
        program_with(soldek_binary, {"SOLDEK_TEST_FLIP_LINK=a/CAL:b/CAL"}) + " ANSI -o " +
        shell_quoted(name) + on_a_date + "; echo status $?; cat a/CAL b/CAL";
    const ProgramResult result = run_shell(in_a_mount_namespace(script));
    std::istringstream lines(result.out);
    std::string a_number;
    std::string b_number;
    if (!std::getline(lines, a_number) || !std::getline(lines, b_number)) {
        GTEST_SKIP() << no_file_system_here << ": " << result.err;
    }
    if (a_number != b_number) {
        GTEST_SKIP() << "this system numbers the files of its file systems in memory apart";
    }
    EXPECT_EQ(result.out.substr(a_number.size() + b_number.size() + 2), "status 1\nyesterday\nprecious\n");
    EXPECT_EQ(result.err, "soldek: " + name + ": cannot follow its links to the file they name\n");
}

TEST(ProgramOutput, AShareThatFailsOnlyAtTheCloseOrTheSyncLeavesYesterdaysScreen)
{
    const std::string why_not = fuse_unavailable();
    if (!why_not.empty()) {
        GTEST_SKIP() << why_not;
    }
    const FaultyShare share;
    ASSERT_TRUE(share.mounted());
    struct Case {
        const char* name;
        const char* err;
    };
    const Case cases[] = {
        {"CAL-close-fails.ANS", "cannot write the page: Input/output error"},
        {"CAL-close-full.ANS", "cannot write the page: No space left on device"},
        {"CAL-sync-fails.ANS", "cannot flush the page to the disk: Input/output error"},
        // The first failure is the one said.
        {"CAL-sync-fails-close-full.ANS", "cannot flush the page to the disk: Input/output error"},
        {"CAL-chmod-fails.ANS", "cannot give the new page the file's permissions: Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = share.path() + "/" + c.name;
        write_file(file, "yesterday\n");
        const ProgramResult result = run_shell("timeout 10 " + program_command(soldek_binary) + " ANSI -o " +
                                               shell_quoted(file) + on_a_date);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "soldek: " + file + ": " + c.err + "\n");
        EXPECT_EQ(read_file_bytes(file), "yesterday\n");
        ASSERT_EQ(unlink(file.c_str()), 0);
        EXPECT_EQ(names_in(share.path()), Names{}) << "no temporary file is left";
    }
    // A share that behaves takes the page.
    const std::string good = share.path() + "/CAL.ANS";
    const ProgramResult result = run_shell("timeout 10 " + program_command(soldek_binary) + " ANSI -o " +
                                           shell_quoted(good) + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file_bytes(good), page_of("ANSI"));
}

TEST(ProgramOutput, StandardOutputOnAShareThatFailsAtTheCloseIsAWriteError)
{
    const std::string why_not = fuse_unavailable();
    if (!why_not.empty()) {
        GTEST_SKIP() << why_not;
    }
    const FaultyShare share;
    ASSERT_TRUE(share.mounted());
    const ProgramResult result = run_shell(
        "timeout 10 sh -c " + shell_quoted("exec " + program_command(soldek_binary) + " TEXT" + on_a_date +
                                           " > " + shell_quoted(share.path() + "/CAL-close-fails.TXT")));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "soldek: write error: Input/output error\n");
}

TEST(ProgramOutput, AFailedCloseOfStandardOutputIsAWriteError)
{
    // The error injected into the program's own close of standard output.
    const std::string out = make_temp_dir() + "/CAL.TXT";
    const ProgramResult injected =
        run_shell("timeout 10 " + program_with(soldek_binary, {"SOLDEK_TEST_FAIL_CLOSE=1"}) + " TEXT" +
                  on_a_date + " > " + shell_quoted(out));
    EXPECT_EQ(injected.status, 1);
    EXPECT_EQ(injected.err, "soldek: write error: Input/output error\n");
    EXPECT_EQ(read_file_bytes(out).size(), 1620U); // written, then the close failed
}

} // namespace
