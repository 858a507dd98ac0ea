// soldek: today's calendar as one screen, written to standard output or to
// a file it replaces.
#include "app/command_line.hpp"
#include "app/platform.hpp"
#include "app/run.hpp"
#include "app/standard_output.hpp"

#include <cstdio>

namespace {

char own_path_buffer[path_capacity];
PageStreamBuffer standard_output_buffer;

} // namespace

int main(int argc, char** argv, char** envp)
{
    argv = arguments_in_utf8(argc, argv);
    const CommandLine command = parse_command_line(argc, argv);
    prepare_output(stdout, standard_output_buffer);
    set_binary_mode(stderr); // messages end in LF on every system
    const RunInputs inputs{own_path(own_path_buffer), system_config_path(), today_from_clock, envp};
    const int status = run(command, inputs, stdout);
    return writes_to_standard_output(command) ? finish_output(stdout, status) : status;
}
