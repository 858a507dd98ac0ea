// The real program and its configuration file: found beside its own file
// however it is started, never taken from the working folder, and a file
// that is there but fails is a failed run, not a page without its header.
#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ProgramConfig, FindsTheConfigurationFileBesideItsOwnFile)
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
        {"a folder with .EXE in its name", "/DOORS.EXE/bin", "soldek", "soldek.cfg"},
        {"a lower-case .exe is not .EXE", "", "soldek.exe", "soldek.exe.cfg"},
    };
    for (const Case& c : cases) {
        const Installed installed = install_copy(c.subdir, c.name);
        write_file(installed.dir + "/" + c.config, header);
        // Run by its full path, by a relative path, and through PATH (which
        // an emulator does not search).
        std::vector<std::string> runs = {
            program_command(installed.program) + " TEXT",
            "cd " + shell_quoted(installed.dir) + " && " + program_command("./" + std::string(c.name)) +
                " TEXT",
        };
        if (!emulated()) {
            runs.push_back("cd / && PATH=" + shell_quoted(installed.dir) + ":$PATH " + shell_quoted(c.name) +
                           " TEXT");
        }
        for (const std::string& command : runs) {
            const ProgramResult result = run_shell(command + on_a_date);
            EXPECT_EQ(result.status, 0) << c.what << ": " << command;
            EXPECT_TRUE(shows_header(result.out)) << c.what << ": " << command;
        }
    }
}

TEST(ProgramConfig, ALinkToTheProgramReadsTheFileBesideTheRealOne)
{
    const Installed installed = install_copy("/real", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const std::string links = make_temp_dir();
    ASSERT_EQ(
        run_shell("ln -s " + shell_quoted(installed.program) + " " + shell_quoted(links + "/cal")).status, 0);
    write_file(links + "/cal.cfg", "Wrong file\r\n");
    const ProgramResult result = run_shell(program_command(links + "/cal") + " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(shows_header(result.out));
}

TEST(ProgramConfig, HeaderLinesAppearInEveryMode)
{
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    const std::string program = program_command(installed.program);
    const ProgramResult ansi = run_shell(program + " ANSI" + on_a_date);
    EXPECT_EQ(ansi.out.substr(0, 8 + 10 + 33 + 13),
              std::string("\x1B[0m\x1B[2J\x1B[1;36;40m") + std::string(33, ' ') + "Black Cat BBS");
    const ProgramResult pcb = run_shell(program + " PCB" + on_a_date);
    EXPECT_EQ(pcb.out.substr(0, pcb.out.find("\r\n")),
              "@CLS@@X0B" + std::string(33, ' ') + "Black Cat BBS@X07");
    const ProgramResult utf8 = run_shell(program + " UTF8" + on_a_date);
    EXPECT_EQ(utf8.out.substr(0, 4 + 10 + 33 + 13),
              std::string("\x1B[0m\x1B[1;36;40m") + std::string(33, ' ') + "Black Cat BBS");
}

TEST(ProgramConfig, AProgramReplacedWhileItRunsStillReadsTheFileBesideIt)
{
    if (emulated()) {
        GTEST_SKIP() << "the emulator answers /proc/self/exe itself";
    }
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    // Run from a descriptor of the file after its name is gone, as after
    // a package upgrade: the system's link then ends in " (deleted)".
    const ProgramResult result =
        run_shell("cd " + shell_quoted(installed.dir) +
                  " && exec 3< soldek && rm soldek && exec /dev/fd/3 TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(shows_header(result.out));
}

// The ways to run without /proc: the link's reading made to fail by the
// preloaded library, everywhere; and an empty /proc in a mount namespace of
// the run's own, where one can be had (root makes one directly, anyone else
// inside a user namespace, which a chroot does not allow). /proc is made
// private in it first, so nothing reaches the system's own /proc.
std::string hiding_proc()
{
    return "env LD_PRELOAD=" + shell_quoted(preload_library) + " SOLDEK_TEST_NO_PROC=1 ";
}

[[maybe_unused]] std::string without_proc()
{
    return unshare_mount() +
           " --propagation unchanged sh -c 'mount --make-rprivate /proc && mount -t tmpfs none /proc && exec "
           "\"$0\" \"$@\"' ";
}

// Without /proc, from a working folder that holds a configuration file of
// its own: the program reads the file beside the file it was started from,
// however it was named, and never the working folder's.
void expect_the_file_beside_the_program_without_proc(const std::string& no_proc)
{
    const Installed installed = install_copy("/bin", "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    // The working folder beside the program's: <root>/work and <root>/bin.
    const std::string elsewhere = installed.dir.substr(0, installed.dir.rfind('/')) + "/work";
    ASSERT_EQ(run_shell("mkdir " + shell_quoted(elsewhere)).status, 0);
    write_file(elsewhere + "/soldek.cfg", "Wrong file\r\n");
    const std::string in_elsewhere = "cd " + shell_quoted(elsewhere) + " && ";
    struct Case {
        const char* what;
        std::string command;
    };
    const Case cases[] = {
        {"through PATH", "env PATH=" + shell_quoted("/nonexistent:" + installed.dir) + " soldek TEXT"},
        {"by its full path", shell_quoted(installed.program) + " TEXT"},
        {"by a relative path", "../bin/soldek TEXT"},
        {"named as a file of the working folder that is not there",
         "bash -c " + shell_quoted("exec -a ./soldek ../bin/soldek TEXT")},
        {"named after no command on PATH",
         "bash -c " +
             shell_quoted("PATH=/nonexistent; exec -a soldek " + shell_quoted(installed.program) + " TEXT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramResult result = run_shell(in_elsewhere + no_proc + c.command + on_a_date);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.size(), 1620U);
        EXPECT_TRUE(shows_header(result.out));
        EXPECT_FALSE(shows_wrong_file(result.out));
    }
}

TEST(ProgramConfig, WithoutProcItReadsTheFileBesideTheFileItWasStartedFrom)
{
    if (emulated()) {
        GTEST_SKIP() << "the emulator answers /proc/self/exe itself";
    }
    expect_the_file_beside_the_program_without_proc(hiding_proc());
}

TEST(ProgramConfig, InAnEmptyProcItReadsTheFileBesideTheFileItWasStartedFrom)
{
    if (emulated()) {
        GTEST_SKIP() << "the emulator answers /proc/self/exe itself";
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build needs /proc itself";
#else
    if (run_shell(without_proc() + "test ! -e /proc/self/exe").status != 0) {
        GTEST_SKIP() << "no mount namespace can be had here (" << no_user_namespace << ")";
    }
    expect_the_file_beside_the_program_without_proc(without_proc());
#endif
}

TEST(ProgramConfig, AnotherUsersCopyEarlierInPathIsNotTakenForTheProgram)
{
    if (emulated()) {
        GTEST_SKIP() << "an emulator does not search PATH";
    }
    if (const std::string why = root_cannot_be_nobody(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Two copies on PATH, each with its file. The first may not be run by
    // the user who runs the program, so the shell runs the second, and the
    // program must read the second's file. Root may run any file with an
    // execute bit, so root runs it as nobody; anyone else runs a copy whose
    // owner may not execute it.
    const std::string root = make_temp_dir();
    ASSERT_EQ(run_shell("chmod 755 " + shell_quoted(root) + " && mkdir -m 755 " +
                        shell_quoted(root + "/first") + " " + shell_quoted(root + "/second"))
                  .status,
              0);
    for (const char* folder : {"/first", "/second"}) {
        ASSERT_EQ(
            run_shell("cp " + shell_quoted(soldek_binary) + " " + shell_quoted(root + folder + "/soldek"))
                .status,
            0);
    }
    write_file(root + "/first/soldek.cfg", "Wrong file\r\n");
    write_file(root + "/second/soldek.cfg", header);
    run_shell("chmod 644 " + shell_quoted(root + "/first/soldek.cfg") + " " +
              shell_quoted(root + "/second/soldek.cfg"));
    const std::string as_user = as_nobody_when_root();
    if (geteuid() == 0) {
        ASSERT_EQ(run_shell("chmod 700 " + shell_quoted(root + "/first/soldek")).status, 0);
    } else {
        ASSERT_EQ(run_shell("chmod 655 " + shell_quoted(root + "/first/soldek")).status, 0);
    }
    const std::string path = "PATH=" + shell_quoted(root + "/first:" + root + "/second");
    for (const std::string& way : {std::string(), hiding_proc()}) {
        const ProgramResult result =
            run_shell("cd / && " + as_user + way + "env " + path + " soldek TEXT" + on_a_date);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(shows_header(result.out)) << (way.empty() ? "with /proc" : "without /proc");
        EXPECT_FALSE(shows_wrong_file(result.out));
    }
}

TEST(ProgramConfig, AFileThatIsThereButFailsIsAFailedRunWithNoPage)
{
    const Installed installed = install_copy("", "soldek");
    const std::string config = installed.dir + "/soldek.cfg";
    write_file(config, header);
    struct Case {
        const char* what;
        const char* fault;
        std::string err;
    };
    const Case cases[] = {
        {"too many open files", "SOLDEK_TEST_FAIL_CONFIG_OPEN=EMFILE",
         "soldek: " + config + ": cannot open the configuration file: Too many open files\n"},
        {"too many open files in the system", "SOLDEK_TEST_FAIL_CONFIG_OPEN=ENFILE",
         "soldek: " + config + ": cannot open the configuration file: Too many open files in system\n"},
        {"no memory", "SOLDEK_TEST_FAIL_CONFIG_OPEN=ENOMEM",
         "soldek: " + config + ": cannot open the configuration file: Cannot allocate memory\n"},
        {"an I/O error opening it", "SOLDEK_TEST_FAIL_CONFIG_OPEN=EIO",
         "soldek: " + config + ": cannot open the configuration file: Input/output error\n"},
        {"too many open files once it was looked at", "SOLDEK_TEST_FAIL_CONFIG_READ_OPEN=EMFILE",
         "soldek: " + config + ": cannot open the configuration file: Too many open files\n"},
        {"an I/O error reading it", "SOLDEK_TEST_FAIL_CONFIG_READ=EIO",
         "soldek: " + config + ": cannot read the configuration file: Input/output error\n"},
    };
    const std::string screen = make_temp_dir() + "/CAL.TXT";
    write_file(screen, "yesterday");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramResult result =
            run_shell(program_with(installed.program, {c.fault}) + " TEXT" + on_a_date);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        const ProgramResult to_file = run_shell(program_with(installed.program, {c.fault}) + " ANSI -o " +
                                                shell_quoted(screen) + on_a_date);
        EXPECT_EQ(to_file.status, 1);
        EXPECT_EQ(read_file_bytes(screen), "yesterday") << "the screen of yesterday stays";
    }
    // A refusal is as if there were no file: the page without its header.
    for (const char* refusal : {"SOLDEK_TEST_FAIL_CONFIG_OPEN=EACCES", "SOLDEK_TEST_FAIL_CONFIG_OPEN=EPERM",
                                "SOLDEK_TEST_FAIL_CONFIG_READ_OPEN=EACCES"}) {
        const ProgramResult result =
            run_shell(program_with(installed.program, {refusal}) + " TEXT" + on_a_date);
        EXPECT_EQ(result.status, 0) << refusal;
        EXPECT_EQ(result.err, "") << refusal;
        EXPECT_TRUE(shows_no_header(result.out)) << refusal;
    }
}

TEST(ProgramConfig, AHugeFileIsReadOnlyUpToItsBudget)
{
    struct Case {
        const char* what;
        std::string make; // a shell function that writes the file named $1
        bool header;
    };
    const Case cases[] = {
        {"64 MiB of CR bytes before its lines",
         "f() { head -c 67108864 /dev/zero | tr '\\0' '\\r' > \"$1\"; printf '" + header_printf +
             "' >> \"$1\"; }; f",
         false},
        {"100 MB after its lines",
         "f() { { printf '" + header_printf + "'; head -c 100000000 /dev/zero; } > \"$1\"; }; f", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Installed installed = install_copy("", "soldek");
        ASSERT_EQ(run_shell(c.make + " " + shell_quoted(installed.dir + "/soldek.cfg")).status, 0);
        const std::string count = installed.dir + "/read";
        const ProgramResult result = run_shell(
            "timeout 10 " + program_with(installed.program, {"SOLDEK_TEST_COUNT_CONFIG_READS=" + count}) +
            " TEXT" + on_a_date);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.size(), 1620U);
        EXPECT_EQ(shows_header(result.out), c.header);
        EXPECT_LE(std::stoul(read_file_bytes(count)), 4096U) << "bytes read";
    }
}

TEST(ProgramConfig, AnInterruptedReadIsReadAgain)
{
    // A read of the file that a signal interrupts is no failure: it is made
    // again. The file has one line, so the reading goes on to the file's end.
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", "Black Cat BBS\r\n");
    const ProgramResult result =
        run_shell("timeout 10 " + program_with(installed.program, {"SOLDEK_TEST_INTERRUPT_CONFIG_READ=1"}) +
                  " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(result.out.size(), 1620U);
    EXPECT_EQ(result.out.substr(0, 79), std::string(33, ' ') + "Black Cat BBS" + std::string(33, ' '));
    EXPECT_EQ(result.out.substr(81, 79), std::string(79, ' '));
}

TEST(ProgramConfig, ANameThatBecomesAFifoAsItIsOpenedIsStillNoFile)
{
    // Between the look at the name and its opening, a FIFO is put in the
    // file's place, held open with header lines waiting in it: it is
    // skipped as any FIFO is, and the run neither fails nor waits.
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", "Old board\r\nold greeting\r\n");
    const std::string fifo = installed.dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const ProgramResult result =
        run_shell("exec 3<>" + shell_quoted(fifo) + "; printf '" + header_printf + "' >&3; timeout 10 " +
                  program_with(installed.program, {"SOLDEK_TEST_SWAP_CONFIG=" + fifo}) + " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(shows_no_header(result.out));
    struct stat status {};
    ASSERT_EQ(lstat((installed.dir + "/soldek.cfg").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO took the file's place";
}

TEST(ProgramConfig, AFileSavedAnewAsTheProgramOpensItStillGivesTheHeaderLines)
{
    // The owner saves a new file over the old one (written beside it, then
    // renamed) between the program's look at the name and its opening of
    // it. Either file is a regular one with header lines; the page must
    // show one of them, not none.
    const Installed installed = install_copy("", "soldek");
    write_file(installed.dir + "/soldek.cfg", "Old board\r\nold greeting\r\n");
    const std::string saved = installed.dir + "/soldek.cfg.new";
    write_file(saved, header);
    const ProgramResult result = run_shell(
        program_with(installed.program, {"SOLDEK_TEST_SWAP_CONFIG=" + saved}) + " TEXT" + on_a_date);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(shows_no_header(result.out)) << "the page lost its header lines";
    EXPECT_TRUE(shows_header(result.out) || result.out.find("Old board") != std::string::npos);
    EXPECT_EQ(access(saved.c_str(), F_OK), -1) << "the file was saved over the old one";
}

// An owner who saves the file again and again while the program opens it:
// a name that means another file at the open than at the look is looked at
// anew, three times, and then the run fails rather than show a page
// without its header lines.
TEST(ProgramConfig, AFileSavedAnewAtEveryLookFailsTheRunAfterThreeLooks)
{
    struct Case {
        const char* times;
        bool page;
    };
    for (const Case c : {Case{"1", true}, Case{"2", true}, Case{"3", false}}) {
        SCOPED_TRACE(std::string("saved anew ") + c.times + " times");
        const Installed installed = install_copy("", "soldek");
        const std::string config = installed.dir + "/soldek.cfg";
        write_file(config, header);
        const ProgramResult result =
            run_shell(program_with(installed.program, {std::string("SOLDEK_TEST_RESAVE_CONFIG=") + c.times}) +
                      " TEXT" + on_a_date);
        if (c.page) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(shows_header(result.out));
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err,
                      "soldek: " + config +
                          ": cannot open the configuration file: Resource temporarily unavailable\n");
        }
        EXPECT_EQ(access((config + ".resaved").c_str(), F_OK), -1)
            << "each new file took the old one's place";
    }
}

} // namespace
