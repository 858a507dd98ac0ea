// The real program in a hostile environment: full disks, closed
// descriptors, readers that leave, long paths, and configuration files
// that are no files at all. Each case is a test of its own.
#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every run is bounded: a hang fails as status 124.
const std::string bounded = "timeout 10 ";

std::string binary()
{
    return program_command(soldek_binary);
}

// A folder more than 3000 bytes deep, one level of it named with ".EXE",
// holding a copy of the program and its configuration file.
std::string deep_program()
{
    std::string deep;
    for (int level = 0; deep.size() < 3000; ++level) {
        deep += level == 5 ? "/BOARD.EXE" : "/" + std::string(200, static_cast<char>('a' + level));
    }
    const Installed installed = install_copy(deep, "soldek");
    write_file(installed.dir + "/soldek.cfg", header);
    return installed.program;
}

// A copy of the program whose configuration file is made by make, a
// command given the file's name.
std::string program_with_config(const std::string& make)
{
    const Installed installed = install_copy("", "soldek");
    EXPECT_EQ(run_shell(make + " " + shell_quoted(installed.dir + "/soldek.cfg")).status, 0) << make;
    return installed.program;
}

struct Hostile {
    const char* name;
    std::function<ProgramResult()> run;
    int status;
    std::string err;
    std::function<void(const ProgramResult&)> check;
};

void whole_page(const ProgramResult& r)
{
    EXPECT_EQ(r.out.size(), 1620U);
}

void page_without_header(const ProgramResult& r)
{
    EXPECT_TRUE(shows_no_header(r.out));
}

void page_with_header(const ProgramResult& r)
{
    whole_page(r);
    EXPECT_TRUE(shows_header(r.out));
}

void nothing_more(const ProgramResult& /*r*/) {}

// The program's own status, where the pipeline's would be its reader's.
std::string status_into(const std::string& file)
{
    return "; echo $? > " + shell_quoted(file);
}

const Hostile hostile_cases[] = {
    {"StandardOutputOnAFullDisk",
     [] { return run_shell(bounded + binary() + " TEXT" + on_a_date + " >/dev/full"); }, 1,
     "soldek: write error: No space left on device\n", nothing_more},
    {"TheUsageOnAFullDisk", [] { return run_shell(bounded + binary() + " >/dev/full"); }, 1,
     "soldek: write error: No space left on device\n", nothing_more},
    {"StandardOutputClosed", [] { return run_shell(bounded + binary() + " ANSI" + on_a_date + " >&-"); }, 1,
     "soldek: write error: Bad file descriptor\n", nothing_more},
    {"APipeWhoseReaderLeavesAtOnce",
     [] {
         // The reader is gone before the program starts writing, and the
         // program's own status is kept: it dies of SIGPIPE, quietly.
         const std::string status = make_temp_dir() + "/status";
         return run_shell("(sleep 0.3; " + bounded + binary() + " PCB" + on_a_date + status_into(status) +
                          ") | (exec 0<&-; sleep 1); cat " + shell_quoted(status));
     },
     0, "", [](const ProgramResult& r) { EXPECT_EQ(r.out, "141\n"); }},
    {"APipeWhoseReaderLeavesAtOnceWithSigpipeIgnored",
     [] {
         const std::string status = make_temp_dir() + "/status";
         return run_shell("(trap '' PIPE; sleep 0.3; " + bounded + binary() + " PCB" + on_a_date +
                          status_into(status) + ") | (exec 0<&-; sleep 1); cat " + shell_quoted(status));
     },
     0, "", [](const ProgramResult& r) { EXPECT_EQ(r.out, "1\n"); }},
    {"AReaderThatTakesOneLine",
     [] { return run_shell(bounded + binary() + " TEXT" + on_a_date + " | head -1 | wc -c"); }, 0, "",
     [](const ProgramResult& r) { EXPECT_EQ(r.out, "81\n"); }},
    {"APathOver3000BytesThroughAFolderNamedExe",
     [] { return run_shell(bounded + program_command(deep_program()) + " TEXT" + on_a_date); }, 0, "",
     page_with_header},
    {"AConfigurationFileThatIsAFolder",
     [] { return run_shell(bounded + program_command(program_with_config("mkdir")) + " TEXT" + on_a_date); },
     0, "", page_without_header},
    {"AConfigurationFileThatIsAFifoNobodyOpens",
     [] { return run_shell(bounded + program_command(program_with_config("mkfifo")) + " TEXT" + on_a_date); },
     0, "", page_without_header},
    {"AConfigurationFileThatIsAFifoHoldingHeaderLines",
     [] {
         const std::string program = program_with_config("mkfifo");
         // Held open for reading and writing, so the lines wait in it.
         return run_shell("exec 3<>" + shell_quoted(program + ".cfg") + "; printf '" + header_printf +
                          "' >&3; " + bounded + program_command(program) + " TEXT" + on_a_date);
     },
     0, "", page_without_header},
    {"AConfigurationFileThatLinksToDevZero",
     [] {
         return run_shell(bounded + program_command(program_with_config("ln -s /dev/zero")) + " TEXT" +
                          on_a_date);
     },
     0, "", page_without_header},
    {"AConfigurationFileThatLinksToDevUrandom",
     [] {
         return run_shell(bounded + program_command(program_with_config("ln -s /dev/urandom")) + " TEXT" +
                          on_a_date);
     },
     0, "", page_without_header},
    {"StandardInputClosedWithAConfigurationFile",
     [] {
         // The file's descriptors are then 0, which is no failure.
         const std::string program = program_with_config("printf '" + header_printf + "' >");
         return run_shell(bounded + program_command(program) + " TEXT" + on_a_date + " <&-");
     },
     0, "", page_with_header},
    {"EveryStandardDescriptorClosedWithOutput",
     [] {
         // The temporary file may get descriptor 0, 1 or 2; the page still
         // goes to the file, whole, and nothing else does.
         const std::string file = make_temp_dir() + "/CAL.ANS";
         const std::string run = binary() + " ANSI" + on_a_date;
         return run_shell(bounded + run + " -o " + shell_quoted(file) + " <&- >&- 2>&-; echo $?; " + bounded +
                          run + " | cmp - " + shell_quoted(file) + " && echo same");
     },
     0, "", [](const ProgramResult& r) { EXPECT_EQ(r.out, "0\nsame\n"); }},
    {"EveryStandardDescriptorClosedWithOutputThroughALinkToANewFile",
     [] {
         // The file the link names is made through it, and may get
         // descriptor 0 too.
         const std::string dir = make_temp_dir();
         const std::string run = binary() + " ANSI" + on_a_date;
         return run_shell("ln -s NEW.ANS " + shell_quoted(dir + "/CAL.ANS") + " && " + bounded + run +
                          " -o " + shell_quoted(dir + "/CAL.ANS") + " <&- >&- 2>&-; echo $?; " + bounded +
                          run + " | cmp - " + shell_quoted(dir + "/NEW.ANS") + " && echo same");
     },
     0, "", [](const ProgramResult& r) { EXPECT_EQ(r.out, "0\nsame\n"); }},
    {"TheOutputFileIsADevice",
     [] {
         const std::string full = device_like("/dev/full");
         return run_shell("cd " + shell_quoted(full.substr(0, full.rfind('/'))) + " && " + bounded +
                          binary() + " TEXT" + on_a_date + " --output full");
     },
     1, "soldek: full: cannot replace it, as it is not a regular file\n", nothing_more},
};

// A case shows in a failure by its name.
void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class ProgramHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(ProgramHostile, FailsOrCopesAsItShould)
{
    const Hostile& c = GetParam();
    const ProgramResult result = c.run();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    c.check(result);
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramHostile, ::testing::ValuesIn(hostile_cases),
                         [](const ::testing::TestParamInfo<Hostile>& tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
