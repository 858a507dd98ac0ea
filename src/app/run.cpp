#include "app/run.hpp"

#include "app/config.hpp"
#include "app/platform.hpp"
#include "app/replace.hpp"
#include "app/standard_output.hpp"
#include "output/pcboard.hpp"
#include "output/rows.hpp"
#include "screen/layout.hpp"
#include "screen/templates.hpp"
#include "screen/text.hpp"

namespace {

// 32768 * 3 = 98304 bytes, static so that they stay off the stack. The content counts only when
// derive_config_path has returned true.
char config_path[path_capacity];

// The usage of the DOS program, byte for byte: code page 437, CR LF.
constexpr const char usage_text[] =
    "\r\n"
    "Usage: SOLDEK MODE > filename\r\n"
    " MODE: PCB ANSI or TEXT\r\n"
    "       > filename redirects output\r\n"
    "\r\n"
    "SOLDEK.EXE  \xF9  today's calendar page as ANSI, PCBoard @X codes or plain text\r\n";

// The help for a terminal: ASCII, LF line ends.
constexpr const char help_text[] =
    "Usage: soldek MODE [--date YYYY-MM-DD] [--output FILE]\n"
    "       soldek --help | --version\n"
    "\n"
    "Draws a one-screen calendar for today: the current month with today\n"
    "highlighted and the day of the year, the months before and after it, and\n"
    "up to two header lines from a configuration file.\n"
    "\n"
    "Modes (only the first letter counts, in any case):\n"
    "  ANSI  ANSI colour text for a board: code page 437, CR LF line ends\n"
    "  PCB   a PCBoard display file with @X colour codes: code page 437, CR LF\n"
    "  TEXT  plain text: code page 437, CR LF line ends\n"
    "  UTF8  the ANSI page for a terminal: UTF-8, LF line ends, no clear-screen;\n"
    "        without colour when NO_COLOR is set and not empty\n"
    "\n"
    "Options:\n"
    "  -d, --date YYYY-MM-DD  draw that day instead of today\n"
    "  -o, --output FILE      replace FILE with the page, safely: readers see the\n"
    "                         old page or the new one, and a failed run leaves\n"
    "                         the old one as it was\n"
    "      --help             print this help\n"
    "      --version          print the version\n"
    "\n"
    "The header lines are the first two lines of the configuration file beside\n"
    "the program, named after it: .CFG for .EXE, or .cfg added (SOLDEK.EXE reads\n"
    "SOLDEK.CFG, soldek reads soldek.cfg, in the program's own folder).\n";

// The help is cut in two here because the path between these pieces is known only at run time.
constexpr const char help_system_file_start[] = "When there is none, the header lines come from ";
constexpr const char help_system_file_end[] = ".\n";

constexpr const char help_end[] =
    "\n"
    "Exit status: 0 when the page, the help or the version was written; 1 for a\n"
    "bad command line (after the usage), a refused date, or a failure, which is\n"
    "said on standard error.\n"
    "\n";

#if !defined(SOLDEK_VERSION)
#error "the build names the version: SOLDEK_VERSION"
#endif
// SOLDEK_VERSION must expand to a string literal, since adjacent literals are joined at compile
// time; the fallback gives "soldek unknown".
constexpr const char version_text[] = "soldek " SOLDEK_VERSION "\n";

void print_help(const char* system_config, std::FILE* out)
{
    send_text(help_text, out);
    if (system_config != nullptr) {
        send_text(help_system_file_start, out);
        send_bytes(system_config, text_length(system_config), out);
        send_text(help_system_file_end, out);
    }
    send_text(help_end, out);
    const char* const manual = manual_line();
    send_bytes(manual, text_length(manual), out);
}

// Whether today can be drawn; says why not on standard error.
bool can_draw(const Today& today)
{
    switch (today.status) {
    case DateStatus::ok:
        return true;
    case DateStatus::unreadable:
        report_failure(nullptr, "cannot read today's local date from the system clock", 0);
        return false;
    case DateStatus::out_of_range:
        report_failure(nullptr, "today's year is outside 1 to 9999, the years the calendar shows", 0);
        return false;
    }
    // Reached only by a status outside the cases above: the day is refused, without a message.
    return false;
}

// The day to draw: the one on the command line, or today.
bool day_to_draw(const CommandLine& command, const RunInputs& inputs, LocalDate& date)
{
    // The clock is asked only when no date was given, so --date works even where today's date
    // cannot be read.
    if (command.date == nullptr) {
        const Today today = inputs.today();
        // Stored before it is checked, so callers may use date only after a true result.
        date = today.date;
        return can_draw(today);
    }
    if (parse_date(command.date, date)) {
        return true;
    }
    report_bad_value("--date", command.date, "not a day from 0001-01-01 to 9999-12-31 written YYYY-MM-DD");
    return false;
}

int write_page(const CommandLine& command, std::FILE* out)
{
    if (command.output == nullptr) {
        write_image(command.mode, out);
        return 0;
    }
    std::FILE* const file = begin_replacement(command.output);
    if (file == nullptr) {
        return 1;
    }
    // Once begin_replacement has given a stream, finish_replacement must follow: it closes the
    // stream, then renames the temporary file over the target or removes it. Its false, and so
    // status 1, can also mean that only the folder's sync failed, with the new page already in
    // place.
    write_image(command.mode, file);
    return finish_replacement(file) ? 0 : 1;
}

} // namespace

bool colour_declined(const char* const* environment, bool names_ignore_case)
{
    for (; environment != nullptr && *environment != nullptr; ++environment) {
        if (const char* value = after_prefix(*environment, "NO_COLOR=", names_ignore_case)) {
            return *value != '\0';
        }
    }
    return false;
}

void use_template_for(OutputMode mode, bool colour)
{
    // Colour matters to UTF8 alone: TEXT is plain and ANSI and PCB are coloured whatever it says.
    const bool plain = mode == OutputMode::TEXT || (mode == OutputMode::UTF8 && !colour);
    current_image = plain ? &plain_template : &colour_template;
    plain_output = plain ? 1 : 0;
}

void write_image(OutputMode mode, std::FILE* out)
{
    switch (mode) {
    case OutputMode::PCB:
        write_pcboard(out);
        break;
    case OutputMode::UTF8:
        write_utf8(*current_image, written_rows, written_columns, out);
        break;
    // One writer serves both, as their difference already lies in the template that current_image
    // points to.
    case OutputMode::ANSI:
    case OutputMode::TEXT:
        write_rows(*current_image, written_rows, written_columns, out);
        break;
    }
}

// Must agree with where run and write_page send their text: with --help, an --output file is left
// alone and the answer is true.
bool writes_to_standard_output(const CommandLine& command)
{
    return command.action != Action::page || command.output == nullptr;
}

int run(const CommandLine& command, const RunInputs& inputs, std::FILE* out)
{
    switch (command.action) {
    case Action::usage:
        send_text(usage_text, out);
        return 1;
    case Action::help:
        print_help(inputs.system_config, out);
        return 0;
    case Action::version:
        send_text(version_text, out);
        return 0;
    case Action::page:
        break;
    }
    if (command.output != nullptr && *command.output == '\0') {
        report_bad_value("--output", command.output, "names no file");
        return 1;
    }
    LocalDate date{};
    if (!day_to_draw(command, inputs, date)) {
        return 1;
    }
    use_template_for(command.mode, command.mode != OutputMode::UTF8 ||
                                       !colour_declined(inputs.environment, environment_names_ignore_case()));
    compose_page(date);
    // Without its own path the program cannot tell where it stands, and
    // reads no configuration at all.
    if (inputs.program_path != nullptr) {
        const bool derived = derive_config_path(inputs.program_path, file_names_ignore_case(), config_path,
                                                sizeof config_path);
        if (!place_header_lines(*current_image, derived ? config_path : nullptr, inputs.system_config)) {
            return 1;
        }
    }
    return write_page(command, out);
}
