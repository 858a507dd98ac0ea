#include "support/in_process.hpp"

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

Today clock_not_to_be_read()
{
    ADD_FAILURE() << "the run read the clock";
    return {DateStatus::unreadable, {}};
}

} // namespace

const char* lonely_program()
{
    // Static, so the folder is made once and the returned pointer stays valid between calls.
    static const std::string program = make_temp_dir() + "/soldek";
    return program.c_str();
}

InProcessRun run_in_process(const std::vector<std::string>& arguments, const RunSetup& setup)
{
    std::vector<const char*> argv = {"soldek"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    std::vector<const char*> environment;
    for (const std::string& variable : setup.environment) {
        environment.push_back(variable.c_str());
    }
    environment.push_back(nullptr);
    const RunInputs inputs{setup.program_path, setup.system_config,
                           setup.today != nullptr ? setup.today : clock_not_to_be_read, environment.data()};

    reset_program_state();
    InProcessRun result{};
    const CommandLine command = parse_command_line(static_cast<int>(argv.size()) - 1, argv.data());
    result.err = capture_stderr(
        [&] { result.out = captured([&](std::FILE* out) { result.status = run(command, inputs, out); }); });
    result.image = current_image != nullptr ? *current_image : colour_template;
    reset_program_state();
    return result;
}

std::string iso_date(const LocalDate& date)
{
    char text[16];
    // Padding turns year 999 into 0999, keeping four-digit years at ten characters.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string render_page(const char* mode, const LocalDate& date)
{
    const InProcessRun run = run_in_process({mode, "--date", iso_date(date)});
    EXPECT_EQ(run.status, 0) << mode << " " << iso_date(date) << ": " << run.err;
    return run.out;
}
