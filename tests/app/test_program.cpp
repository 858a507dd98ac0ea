// The built program itself, run as a user runs it.
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built program as a separate process, mostly through shell command lines, and checks its
// exit status, standard output and standard error. The dated runs are compared with the page that
// the library's render_page gives in this process, the others with fixed text. Tests that need a
// configuration file put a copy of the program in a temporary folder, so that the file can stand
// beside it, and shows_header then tells whether its two lines reached the page. The later tests
// make the surroundings difficult: full disks, closed pipes, endless files, a failing close, a
// missing /proc. Where the machine or an emulator cannot provide such a setting, a test skips
// itself or prints a note.
const std::string usage_start = "\r\nUsage: SOLDEK MODE > filename\r\n";

TEST(Program, PrintsTheSamePageAsTheLibraryOnDatesAcrossTheYears)
{
    if (!can_set_the_date()) {
        GTEST_SKIP() << date_setting_missing();
    }
    struct Case {
        const char* date;
        // The same day as date, in the form render_page takes; the two must be changed together.
        LocalDate local;
    };
    const Case cases[] = {
        {"1970-01-01", {1970, 1, 1}},   {"1994-12-21", {1994, 12, 21}}, {"2000-02-29", {2000, 2, 29}},
        {"2024-12-31", {2024, 12, 31}}, {"2038-01-19", {2038, 1, 19}},  {"2100-03-01", {2100, 3, 1}},
        {"9999-12-31", {9999, 12, 31}}, {"0001-01-01", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A signed 32-bit time_t runs from December 1901 to January 2038, so only the whole years
        // 1902 to 2037 are kept. On such a system the cases of 2038, 2100, 9999 and year 1 are
        // passed over and the other four still run.
        if (sizeof(std::time_t) < 8 && (c.local.year < 1902 || c.local.year > 2037)) {
            continue; // beyond a 32-bit time_t
        }
        for (const char* mode : {"TEXT", "ANSI", "PCB"}) {
            const ProgramResult result = run_shell(program_at_date(soldek_binary, c.date) + " " + mode);
            EXPECT_EQ(result.status, 0) << c.date << " " << mode << ": " << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, render_page(mode, c.local)) << c.date << " " << mode;
        }
    }
    // The loop compares the program with the library, so a mistake made by both would pass it.
    // These checks hold the page against text written out here: the weekday, the long date and the
    // marked day. The mode is in lower case, which must work as well.
    const ProgramResult page = run_shell(program_at_date(soldek_binary, "1994-12-21") + " text");
    EXPECT_NE(page.out.find("Wednesday  December 21, 1994"), std::string::npos);
    EXPECT_NE(page.out.find("[21]"), std::string::npos);
}

TEST(Program, BadCommandLinesPrintTheUsageOnStandardOutputAndExitOne)
{
    // The arguments are pasted into a shell line, so "ANSI TEXT" arrives as two words. The long
    // options must match whole, in their exact case, and stand alone: a shortened "--hel",
    // "--Version" with a capital and "--help" with a mode after it are all refused.
    for (const char* arguments : {"", "ANSI TEXT", "''", "xyz", "--hel", "--help ANSI", "-h", "--Version"}) {
        const ProgramResult result = run_shell(program_command(soldek_binary) + " " + arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.out.substr(0, usage_start.size()), usage_start) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
    }
}

TEST(Program, HelpAndVersionSucceed)
{
    const ProgramResult help = run_shell(program_command(soldek_binary) + " --help");
    EXPECT_EQ(help.status, 0);
    // Help prints the same text as a bad command line does; the exit status, 0 here and 1 there,
    // is what tells a script the two apart.
    EXPECT_EQ(help.out.substr(0, usage_start.size()), usage_start);
    EXPECT_EQ(help.err, "");
    const ProgramResult version = run_shell(program_command(soldek_binary) + " --version");
    EXPECT_EQ(version.status, 0);
    // The version macro has to expand to a string literal, because it is joined to its neighbours
    // when this is compiled. The whole output is compared, so nothing may follow the line end.
    EXPECT_EQ(version.out, "soldek " SOLDEK_PROJECT_VERSION "\r\n");
    EXPECT_EQ(version.err, "");
}

} // namespace

namespace {

// The program copied to a place of its own, with a configuration file.
struct Installed {
    std::string dir;
    // The full path of the copy, inside dir.
    std::string program;
};

// The subfolder is added straight to the temporary folder's path, so it needs its own leading
// slash, as "/DOORS.EXE/bin" has. A failed step is reported by EXPECT, not ASSERT, because ASSERT
// returns without a value and cannot be used in a function that returns one.
Installed install_copy(const std::string& subdir, const std::string& name)
{
    Installed installed;
    installed.dir = make_temp_dir() + subdir;
    EXPECT_EQ(run_shell("mkdir -p " + shell_quoted(installed.dir)).status, 0);
    installed.program = installed.dir + "/" + name;
    EXPECT_EQ(run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(installed.program)).status,
              0);
    return installed;
}

const std::string header = "Black Cat BBS\r\nWelcome, caller\r\n";
// The text of header for the shell's printf: the doubled backslashes leave \r and \n as two
// characters each, and printf turns them into the bytes. Keep it in step with header and with the
// columns in shows_header.
const std::string header_printf = "Black Cat BBS\\r\\nWelcome, caller\\r\\n";

bool shows_header(const std::string& page)
{
    // TEXT rows 0 and 1: "Black Cat BBS" from column 33, the greeting from 32.
    return page.substr(0, 79) == std::string(33, ' ') + "Black Cat BBS" + std::string(33, ' ') &&
           page.substr(81, 79) == std::string(32, ' ') + "Welcome, caller" + std::string(32, ' ');
}

TEST(Program, FindsTheConfigurationFileBesideItsOwnFile)
{
    struct Case {
        const char* what;
        const char* subdir;
        const char* name;
        const char* config; // the name it must read
    };
    const Case cases[] = {
        {"a name without .EXE", "", "soldek", "soldek.cfg"},
        {"a DOS name", "", "SOLDEK.EXE", "SOLDEK.CFG"},
        {"a directory with .EXE in its name", "/DOORS.EXE/bin", "soldek", "soldek.cfg"},
        {"a lower-case .exe is not .EXE", "", "soldek.exe", "soldek.exe.cfg"},
    };
    for (const Case& c : cases) {
        const Installed installed = install_copy(c.subdir, c.name);
        // Only the expected name is written. A program that derived another name would find no
        // file and show blank rows.
        write_file(installed.dir + "/" + c.config, header);
        // Run by its full path, by a relative path, and through PATH (which
        // an emulator does not search).
        std::vector<std::string> runs = {
            program_command(installed.program) + " TEXT",
            "cd " + shell_quoted(installed.dir) + " && " + program_command("./" + std::string(c.name)) +
                " TEXT",
        };
        if (!emulated()) {
            // Starting in the root folder keeps the copy out of the working directory, so argument
            // zero is a bare name that says nothing about where the file stands.
            runs.push_back("cd / && PATH=" + shell_quoted(installed.dir) + ":$PATH " + shell_quoted(c.name) +
                           " TEXT");
        }
        for (const std::string& command : runs) {
            const ProgramResult result = run_shell(command);
            EXPECT_EQ(result.status, 0) << c.what << ": " << command;
            EXPECT_TRUE(shows_header(result.out)) << c.what << ": " << command;
        }
    }
}

TEST(Program, ALinkToTheProgramReadsTheFileBesideTheRealOne)
{
    const Installed installed = install_copy("/real", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const std::string links = make_temp_dir();
    ASSERT_EQ(
        run_shell("ln -s " + shell_quoted(installed.program) + " " + shell_quoted(links + "/cal")).status, 0);
    // A decoy with the name that the link's own path would give, links/cal.cfg. A program that did
    // not follow the link to the real file would show this text.
    write_file(links + "/cal.cfg", "Wrong file\r\n");
    const ProgramResult result = run_shell(program_command(links + "/cal") + " TEXT");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(shows_header(result.out));
}

TEST(Program, HeaderLinesAppearInEveryMode)
{
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const ProgramResult ansi = run_shell(program_command(installed.program) + " ANSI");
    // The length is added up from the parts: 8 bytes for the reset and the screen clear, 10 for
    // the colour sequence, 33 blanks and the 13 bytes of the name.
    EXPECT_EQ(ansi.out.substr(0, 8 + 10 + 33 + 13),
              std::string("\x1B[0m\x1B[2J\x1B[1;36;40m") + std::string(33, ' ') + "Black Cat BBS");
    const ProgramResult pcb = run_shell(program_command(installed.program) + " PCB");
    // Only the first line is compared, up to its CR LF. It ends straight after the name with a
    // colour code, without the 33 blanks that fill up the row in TEXT mode.
    EXPECT_EQ(pcb.out.substr(0, pcb.out.find("\r\n")),
              "@CLS@@X0B" + std::string(33, ' ') + "Black Cat BBS@X07");
}

} // namespace

namespace {

// Runs the program with no arguments at all: argc 0, no argument zero.
ProgramResult run_without_arguments()
{
    // A shell passes the command's name as argument zero, so this run cannot go through run_shell
    // and makes its own pipe and child. Only descriptor 1 is captured; the child's standard error
    // stays that of the test.
    ProgramResult result{};
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        // The status -1 cannot be taken for the 1 that the caller expects.
        return {"", "pipe failed", -1};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        char* no_arguments[] = {nullptr};
        char* no_environment[] = {nullptr};
        execve(soldek_binary.c_str(), no_arguments, no_environment);
        // Reached only when execve fails. _exit ends the child without running the exit handlers
        // or flushing the output buffers it copied from the test process, which would otherwise
        // act twice.
        _exit(127);
    }
    // The parent has to give up its writing end before it reads. While any writing end is open,
    // read waits for more and the loop below would not come to an end.
    close(pipe_ends[1]);
    char buffer[1024];
    ssize_t count = 0;
    // The pipe is emptied before the child is waited for. The other way round, a child with more
    // output than the pipe holds would block in its write while the parent blocks in waitpid.
    while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        result.out.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal becomes 128 plus the signal's number, as shells report it: signal 11 gives
    // 139, which no test takes for an ordinary exit.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// A directory more than 3000 bytes deep, one level of it named with ".EXE",
// holding a copy of the program and its configuration file.
std::string deep_program()
{
    std::string dir = make_temp_dir();
    // Levels are added until the path has 3000 bytes. A level adds at most 201, so the loop ends
    // at 3200 or less, and the file names still fit within Linux's limit of 4096 for a path. A
    // name of 200 letters also stays under the usual limit of 255 for one level. Level 5 gets the
    // name with ".EXE" in the middle of the path, where the derived name must not be cut.
    for (int level = 0; dir.size() < 3000; ++level) {
        dir += level == 5 ? "/BOARD.EXE" : "/" + std::string(200, static_cast<char>('a' + level));
        // Each level is made as soon as it is named, since mkdir does not create missing parents.
        mkdir(dir.c_str(), 0755);
    }
    const std::string program = dir + "/soldek";
    run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(program));
    write_file(dir + "/soldek.cfg", header);
    return program;
}

// A copy of the program whose configuration file is made by make.
std::string program_with_config(const std::string& make)
{
    const Installed installed = install_copy("", "soldek");
    EXPECT_EQ(run_shell(make + " " + shell_quoted(installed.dir + "/soldek.cfg")).status, 0) << make;
    return installed.program;
}

TEST(Program, WithoutArgumentZeroPrintsTheUsage)
{
    if (emulated()) {
        GTEST_SKIP() << "an emulator cannot start a program with no argument zero";
    }
    const ProgramResult result = run_without_arguments();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.substr(0, usage_start.size()), usage_start);
}

TEST(Program, SurvivesAHostileEnvironment)
{
    struct Case {
        const char* what;
        // A function and not a result, so that building the table runs nothing. Each command, with
        // the files it needs, starts only when the loop reaches its case.
        std::function<ProgramResult()> run;
        int status;
        std::string err;
        std::function<void(const ProgramResult&)> check;
    };
    const auto whole_page = [](const ProgramResult& r) { EXPECT_EQ(r.out.size(), 1620U); };
    const auto page_without_header = [](const ProgramResult& r) {
        EXPECT_EQ(r.out.size(), 1620U);
        // The first 162 bytes are two rows of 81, both blank: a file that cannot be used leaves
        // the header rows empty and the rest of the page at its usual size.
        EXPECT_EQ(r.out.substr(0, 162), std::string(79, ' ') + "\r\n" + std::string(79, ' ') + "\r\n");
    };
    const auto nothing = [](const ProgramResult&) {};
    // Every run is bounded: a hang fails as status 124.
    const std::string bounded = "timeout 10 ";
    const std::string binary = program_command(soldek_binary);

    // A pipeline's status is that of its last command, so the plain pipe cases see how the reader
    // ended, not the program; what they hold the program to is silence on standard error and an
    // end within the time limit. The reader that takes one line counts 81 bytes, the 79 columns
    // and CR LF.
    const Case cases[] = {
        {"standard output on a full disk", [&] { return run_shell(bounded + binary + " TEXT >/dev/full"); },
         1, "soldek: write error: No space left on device\n", nothing},
        {"the usage on a full disk", [&] { return run_shell(bounded + binary + " >/dev/full"); }, 1,
         "soldek: write error: No space left on device\n", nothing},
        {"standard output closed", [&] { return run_shell(bounded + binary + " ANSI >&-"); }, 1,
         "soldek: write error: Bad file descriptor\n", nothing},
        {"a pipe whose reader leaves at once",
         [&] { return run_shell(bounded + binary + " PCB | (exec 0<&-; sleep 0.2); echo $?"); }, 0, "",
         [](const ProgramResult& r) { EXPECT_EQ(r.out, "0\n"); }},
        {"a reader that takes one line",
         [&] { return run_shell(bounded + binary + " TEXT | head -1 | wc -c"); }, 0, "",
         [](const ProgramResult& r) { EXPECT_EQ(r.out, "81\n"); }},
        {"a path over 3000 bytes through a directory named .EXE",
         [&] {
             const std::string program = deep_program();
             return run_shell(bounded + program_command(program) + " TEXT");
         },
         0, "",
         [](const ProgramResult& r) {
             EXPECT_EQ(r.out.size(), 1620U);
             EXPECT_TRUE(shows_header(r.out));
         }},
        {"a pipe whose reader leaves at once, with SIGPIPE ignored",
         [&] {
             // The reader is gone before the program starts writing.
             const std::string status = make_temp_dir() + "/status";
             // An ignored SIGPIPE stays ignored in the programs a shell starts, so the write
             // returns an error instead of killing the program. Its status goes through a file
             // because its standard output is the broken pipe and the pipeline reports the
             // reader's status. The program must exit with 1 here, yet print no message, unlike on
             // a full disk.
             return run_shell("(trap '' PIPE; sleep 0.3; " + bounded + binary + " PCB; echo $? > " +
                              shell_quoted(status) + ") | (exec 0<&-; sleep 1); cat " + shell_quoted(status));
         },
         0, "", [](const ProgramResult& r) { EXPECT_EQ(r.out, "1\n"); }},
        {"a configuration file that is a directory",
         [&] { return run_shell(bounded + program_command(program_with_config("mkdir")) + " TEXT"); }, 0, "",
         page_without_header},
        {"a configuration file that is a FIFO nobody opens",
         [&] { return run_shell(bounded + program_command(program_with_config("mkfifo")) + " TEXT"); }, 0, "",
         page_without_header},
        {"a configuration file that is a FIFO holding header lines",
         [&] {
             const std::string program = program_with_config("mkfifo");
             // Held open for reading and writing, so the lines wait in it.
             return run_shell("exec 3<>" + shell_quoted(program + ".cfg") + "; printf '" + header_printf +
                              "' >&3; " + bounded + program_command(program) + " TEXT");
         },
         0, "", page_without_header},
        {"a configuration file that links to /dev/zero",
         [&] {
             return run_shell(bounded + program_command(program_with_config("ln -s /dev/zero")) + " TEXT");
         },
         0, "", page_without_header},
        {"a configuration file that links to /dev/urandom",
         [&] {
             // Bytes from this device would almost surely show up in the header rows. Zeros would
             // not, since a NUL ends a line's text, so this case tells more than the one before
             // it.
             return run_shell(bounded + program_command(program_with_config("ln -s /dev/urandom")) + " TEXT");
         },
         0, "", page_without_header},
        {"a configuration file of 64 MiB of CR bytes before its lines",
         [&] {
             // The function writes 67108864 zero bytes turned into CR, which is 64 MiB, and then
             // appends the header lines. They lie far past the first 4096 bytes, the most that is
             // read, so the rows must stay blank.
             const std::string program =
                 program_with_config("f() { head -c 67108864 /dev/zero | tr '\\0' '\\r' > \"$1\"; "
                                     "printf '" +
                                     header_printf + "' >> \"$1\"; }; f");
             // The clock starts after the file is made, so the limit of 250 ms covers just the
             // shell and the program. Reading the file to its end is what it is meant to catch.
             const auto start = std::chrono::steady_clock::now();
             ProgramResult result = run_shell(bounded + program_command(program) + " TEXT");
             const auto taken = std::chrono::steady_clock::now() - start;
             EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count(), 250);
             return result;
         },
         0, "", page_without_header},
        {"a configuration file of 100 MB",
         [&] {
             // Here the header lines come first and the zeros after them, so the lines must be
             // shown although the file is huge. The braces send the output of both commands into
             // the one file.
             const std::string program =
                 program_with_config("f() { { printf 'Black Cat BBS\\r\\nWelcome, "
                                     "caller\\r\\n'; head -c 100000000 /dev/zero; } > \"$1\"; }; f");
             const auto start = std::chrono::steady_clock::now();
             ProgramResult result = run_shell(bounded + program_command(program) + " TEXT");
             const auto taken = std::chrono::steady_clock::now() - start;
             EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count(), 250);
             return result;
         },
         0, "",
         [&](const ProgramResult& r) {
             whole_page(r);
             EXPECT_TRUE(shows_header(r.out));
         }},
    };
    for (const Case& c : cases) {
        // Names the case in the message of any check that fails below, including those made inside
        // run and check.
        SCOPED_TRACE(c.what);
        const ProgramResult result = c.run();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        c.check(result);
    }
}

} // namespace

namespace {

// Standard output on a file system that fails the close, as NFS, SMB and
// FUSE file systems report a write they could not make: the program must
// fail, or a nightly job would put an empty screen in place of a good one.
// Whether FUSE file systems can be mounted here by this user; why not when
// they cannot.
std::string fuse_unavailable()
{
#if !defined(SOLDEK_FAILING_CLOSE_FS)
    return "libfuse3 was not found when the tests were built (Debian packages fuse3, libfuse3-dev)";
#else
    if (emulated()) {
        return "the file system helper is built for the emulated target";
    }
    // The device must be open to this user for both reading and writing, since a FUSE helper talks
    // to the kernel through it in both directions.
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse cannot be opened by this user";
    }
    if (!have_command("fusermount3")) {
        return "fusermount3 is not installed (Debian package fuse3)";
    }
    return "";
#endif
}

TEST(Program, AFailedCloseOfStandardOutputIsAWriteError)
{
    const std::string expected_error = "soldek: write error: Input/output error\n";
    // The error injected into the program's own close of standard output.
    const std::string out = make_temp_dir() + "/CAL.TXT";
    const ProgramResult injected =
        run_shell("timeout 10 " + program_with_fault(soldek_binary, "SOLDEK_TEST_FAIL_CLOSE") + " TEXT > " +
                  shell_quoted(out));
    EXPECT_EQ(injected.status, 1);
    EXPECT_EQ(injected.err, expected_error);
    EXPECT_EQ(read_file_bytes(out).size(), 1620U); // written, then the close failed

    // And from a real file system whose files fail when they are closed.
    const std::string why_not = fuse_unavailable();
    if (!why_not.empty()) {
        // The test returns here instead of skipping itself, because the injected fault above has
        // already been checked and a skip would hide that. The reason goes into the test's record
        // and onto the screen.
        RecordProperty("fuse", why_not);
        std::printf("note: the FUSE file system is not tried: %s\n", why_not.c_str());
        return;
    }
#if defined(SOLDEK_FAILING_CLOSE_FS)
    const std::string mount_point = make_temp_dir();
    const ProgramResult mounted =
        run_shell(shell_quoted(SOLDEK_FAILING_CLOSE_FS) + " " + shell_quoted(mount_point));
    ASSERT_EQ(mounted.status, 0) << "cannot mount the FUSE file system: " << mounted.err;
    // The redirection is made inside the shell that timeout runs, so opening the file on the mount
    // is bounded too. The exec then puts the program in that shell's place, and the status is the
    // program's own.
    const ProgramResult result =
        run_shell("timeout 10 sh -c " + shell_quoted("exec " + program_command(soldek_binary) + " TEXT > " +
                                                     shell_quoted(mount_point + "/CAL.TXT")));
    // The mount is taken away before the results are checked, so that it does not outlast the test
    // whatever they are.
    run_shell("fusermount3 -u " + shell_quoted(mount_point));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expected_error);
#endif
}

} // namespace

namespace {

bool shows_wrong_file(const std::string& page)
{
    // The whole page is searched, not just the header's columns, so the decoy text is found
    // wherever it was placed.
    return page.find("Wrong file") != std::string::npos;
}

TEST(Program, AProgramReplacedWhileItRunsStillReadsTheFileBesideIt)
{
    if (emulated()) {
        GTEST_SKIP() << "the emulator answers /proc/self/exe itself";
    }
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    // Run from a descriptor of the file after its name is gone, as after
    // a package upgrade: the system's link then ends in " (deleted)".
    const ProgramResult result = run_shell("cd " + shell_quoted(installed.dir) +
                                           " && exec 3< soldek && rm soldek && exec /dev/fd/3 TEXT");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows_header(result.out));
}

TEST(Program, WithoutProcItFindsItselfThroughPathAndNeverReadsTheWorkingDirectory)
{
    if (emulated()) {
        GTEST_SKIP() << "the emulator answers /proc/self/exe itself";
    }
    // Ways to run without /proc: the link's reading made to fail by the
    // preloaded library, everywhere; and where a mount namespace can be had,
    // an empty /proc in it. Root makes one directly, anyone else inside a
    // user namespace of their own (which a chroot does not allow). /proc is
    // made private in it first, so nothing reaches the system's own /proc.
    std::vector<std::pair<std::string, std::string>> ways = {
        {"readlink of /proc fails",
         "env LD_PRELOAD=" + shell_quoted(preload_library) + " SOLDEK_TEST_NO_PROC=1 "},
    };
    // The command to run is written after this text. sh takes its first word as $0 and the rest as
    // $@, so "test ! -e /proc/self/exe" is started as the program test with three arguments,
    // inside the new namespace.
    const std::string no_proc =
        std::string(geteuid() == 0 ? "unshare -m" : "unshare -rm") +
        " --propagation unchanged sh -c 'mount --make-rprivate /proc && mount -t tmpfs none /proc && exec "
        "\"$0\" \"$@\"' ";
#if !defined(__SANITIZE_ADDRESS__) // a sanitizer build needs /proc itself
    // The way is tried before it is used: the status is 0 only if the namespace was made, the
    // empty /proc was mounted and the link is really gone.
    if (run_shell(no_proc + "test ! -e /proc/self/exe").status == 0) {
        ways.emplace_back("an empty /proc", no_proc);
    } else {
        std::printf("note: no mount namespace here; /proc is hidden by the preloaded library only\n");
    }
#endif
    const Installed installed = install_copy("/bin", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const std::string elsewhere = make_temp_dir();
    // The decoy has the very name that a bare "soldek" would lead to in the working directory,
    // where every command below starts.
    write_file(elsewhere + "/soldek.cfg", "Wrong file\r\n");
    const std::string in_elsewhere = "cd " + shell_quoted(elsewhere) + " && ";
    struct Case {
        const char* what;
        std::string command;
        bool header; // the file beside the program; otherwise none at all
    };
    for (const auto& [way, without_proc] : ways) {
        // The first PATH begins with a folder that does not exist, so the search has to go on to
        // the second entry. In the last case bash starts the program by its full path but gives it
        // the bare name "soldek" as argument zero, with a PATH that holds no such command. The
        // program then cannot tell where it stands and must read no file at all, neither its own
        // nor the decoy.
        const Case cases[] = {
            {"through PATH",
             in_elsewhere + without_proc + "env PATH=" + shell_quoted("/nonexistent:" + installed.dir) +
                 " soldek TEXT",
             true},
            {"by its full path", in_elsewhere + without_proc + shell_quoted(installed.program) + " TEXT",
             true},
            {"named after no command on PATH",
             in_elsewhere + without_proc + "bash -c " +
                 shell_quoted("PATH=/nonexistent; exec -a soldek " + shell_quoted(installed.program) +
                              " TEXT"),
             false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(way + ", " + c.what);
            const ProgramResult result = run_shell(c.command);
            EXPECT_EQ(result.status, 0) << result.err;
            // The page keeps its full size with or without a header, so not finding its own file
            // must not cost the program anything but the two lines.
            EXPECT_EQ(result.out.size(), 1620U);
            EXPECT_EQ(shows_header(result.out), c.header);
            EXPECT_FALSE(shows_wrong_file(result.out));
        }
    }
}

} // namespace
