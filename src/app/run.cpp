#include "app/run.hpp"

#include "app/config.hpp"
#include "app/finish.hpp"
#include "app/platform.hpp"
#include "output/pcboard.hpp"
#include "output/rows.hpp"
#include "output/stream.hpp"
#include "screen/templates.hpp"

namespace {

char config_path[path_capacity];

constexpr std::int16_t written_rows = 20;
constexpr std::int16_t written_columns = 79;

constexpr const char usage_text[] =
    "\r\n"
    "Usage: SOLDEK MODE > filename\r\n"
    " MODE: PCB ANSI or TEXT\r\n"
    "       > filename redirects output\r\n"
    "\r\n"
    "SOLDEK.EXE  \xF9  today's calendar page as ANSI, PCBoard @X codes or plain text\r\n";

#if !defined(SOLDEK_VERSION)
#define SOLDEK_VERSION "unknown"
#endif
constexpr const char version_text[] = "soldek " SOLDEK_VERSION "\r\n";

bool is(const char* argument, const char* word)
{
    while (*argument != '\0' && *argument == *word) {
        ++argument;
        ++word;
    }
    return *argument == *word;
}

// Whether today can be drawn; says why not on standard error.
bool can_draw(const Today& today)
{
    switch (today.status) {
    case DateStatus::ok:
        return true;
    case DateStatus::unreadable:
        report("cannot read today's local date from the system clock");
        return false;
    case DateStatus::out_of_range:
        report("today's year is outside 1 to 9999, the years the calendar shows");
        return false;
    }
    return false;
}

} // namespace

bool select_mode(const char* argument, OutputMode& mode)
{
    switch (argument[0]) {
    case 'A':
    case 'a':
        mode = OutputMode::ANSI;
        return true;
    case 'P':
    case 'p':
        mode = OutputMode::PCB;
        return true;
    case 'T':
    case 't':
        mode = OutputMode::TEXT;
        return true;
    default:
        return false;
    }
}

void print_usage(std::FILE* out)
{
    send_text(usage_text, out);
}

void print_version(std::FILE* out)
{
    send_text(version_text, out);
}

void use_template_for(OutputMode mode)
{
    current_image = mode == OutputMode::TEXT ? &plain_template : &colour_template;
    plain_output = mode == OutputMode::TEXT ? 1 : 0;
}

void write_image(OutputMode mode, std::FILE* out)
{
    if (mode == OutputMode::PCB) {
        write_pcboard(out);
    } else {
        write_rows(*current_image, written_rows, written_columns, out);
    }
}

int run(int argc, const char* const* argv, const RunInputs& inputs, std::FILE* out)
{
    if (argc == 2 && argv[1] != nullptr && (is(argv[1], "--help") || is(argv[1], "--version"))) {
        (is(argv[1], "--help") ? print_usage : print_version)(out);
        return 0;
    }
    OutputMode mode{};
    if (argc != 2 || argv[1] == nullptr || !select_mode(argv[1], mode)) {
        print_usage(out);
        return 1;
    }
    if (!can_draw(inputs.today)) {
        return 1;
    }
    // Without its own path the program cannot tell where it stands, and
    // reads no configuration at all.
    const char* beside = nullptr;
    if (inputs.program_path != nullptr &&
        derive_config_path(inputs.program_path, file_names_ignore_case(), config_path, sizeof config_path)) {
        beside = config_path;
    }

    use_template_for(mode);
    compose_page(inputs.today.date);
    if (inputs.program_path != nullptr) {
        place_header_lines(*current_image, beside, inputs.system_config);
    }
    write_image(mode, out);
    return 0;
}
