// soldek: today's calendar as one screen, written to standard output.
#include "app/platform.hpp"
#include "app/run.hpp"

#include <cstdio>

int main(int argc, char** argv)
{
    const LocalDate today = local_today();
    const char* const program_path = own_path(argc > 0 ? argv[0] : nullptr);
    prepare_output(stdout);
    const int status = run(argc, argv, program_path, today, stdout);
    return finish_output(stdout, status);
}
