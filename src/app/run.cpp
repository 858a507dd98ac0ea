#include "app/run.hpp"

#include "app/config.hpp"
#include "app/platform.hpp"
#include "output/pcboard.hpp"
#include "output/rows.hpp"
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
    (void)std::fputs(usage_text, out);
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

int run(int argc, const char* const* argv, const char* program_path, const LocalDate& today, std::FILE* out)
{
    OutputMode mode{};
    if (argc != 2 || argv[1] == nullptr || !select_mode(argv[1], mode)) {
        print_usage(out);
        return 1;
    }
    const bool have_config =
        program_path != nullptr &&
        derive_config_path(program_path, file_names_ignore_case(), config_path, sizeof config_path);

    use_template_for(mode);
    compose_page(today);
    if (have_config) {
        place_header_lines(*current_image, config_path);
    }
    write_image(mode, out);
    return 0;
}
