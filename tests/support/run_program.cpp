#include "support/run_program.hpp"

#include "support/capture.hpp"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>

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

std::string at_date(const std::string& date)
{
    return "faketime " + shell_quoted(date + " 12:00:00") + " ";
}
