// soldek: today's calendar as one screen, written to standard output.
#include "app/clock.hpp"
#include "app/finish.hpp"
#include "app/platform.hpp"
#include "app/run.hpp"

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    const RunInputs inputs{own_path(argc > 0 ? argv[0] : nullptr), system_config_path(),
                           local_today(std::time(nullptr))};
    prepare_output(stdout);
    const int status = run(argc, argv, inputs, stdout);
    return finish_output(stdout, status);
}
