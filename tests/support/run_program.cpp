#include "support/run_program.hpp"

#include "support/capture.hpp"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ProgramResult run_shell(const std::string& command)
{
    static const std::string dir = make_temp_dir();
    const std::string err_path = dir + "/stderr";
    const std::string line = "( " + command + " ) 2>" + shell_quoted(err_path);
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("popen failed");
    }
    ProgramResult result{};
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, count);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = read_file_bytes(err_path);
    return result;
}

bool have_command(const char* name)
{
    return run_shell(std::string("command -v ") + name + " >/dev/null").status == 0;
}

std::string shell_quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

namespace {

const std::string emulator = SOLDEK_EMULATOR;
const std::string target_faketime = std::string(SOLDEK_TARGET_LIBRARY_DIR) + "/faketime/libfaketime.so.1";

} // namespace

bool emulated()
{
    return !emulator.empty();
}

std::string program_command(const std::string& program)
{
    return (emulated() ? emulator + " " : std::string()) + shell_quoted(program);
}

bool can_set_the_date()
{
    if (emulated()) {
        return access(target_faketime.c_str(), R_OK) == 0;
    }
    return have_command("faketime");
}

std::string date_setting_missing()
{
    if (emulated()) {
        return "the target's libfaketime is not installed: " + target_faketime;
    }
    return "faketime is not installed (Debian package faketime)";
}

std::string program_at_date(const std::string& program, const std::string& date)
{
    const std::string noon = date + " 12:00:00";
    if (emulated()) {
        return emulator + " -E LD_PRELOAD=" + shell_quoted(target_faketime) + " -E " +
               shell_quoted("FAKETIME=@" + noon) + " " + shell_quoted(program);
    }
    return "faketime " + shell_quoted(noon) + " " + shell_quoted(program);
}
