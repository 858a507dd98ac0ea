// The templates are written down the way one reads a screen: row by row, as
// runs of columns with an attribute and a content. A one-byte content fills
// the whole run; a longer content is laid once and must be exactly as long as
// the run. The images are compiled from these tables at compile time, and
// the compiler refuses a table that leaves a cell uncovered or covers one
// twice.

#include "screen/templates.hpp"

#include <span>

namespace {

struct Run {
    int first;
    int last;
    std::uint8_t attribute;
    const char* content;
};

// plain_template has attribute 0x07 everywhere, so its runs carry none.
struct PlainRun {
    int first;
    int last;
    const char* content;
};

struct Rows {
    int first_row;
    int last_row;
    std::span<const Run> runs;
};

struct PlainRows {
    int first_row;
    int last_row;
    std::span<const PlainRun> runs;
};

constexpr int content_length(const char* content)
{
    int length = 0;
    while (content[length] != '\0') {
        ++length;
    }
    return length;
}

// Not constexpr: reaching it stops the constant evaluation, and with it the
// build, on a malformed table.
void table_error(const char* /*why*/) {}

constexpr void lay_run(ScreenImage& image, bool (&covered)[screen_rows][screen_columns], int row, int first,
                       int last, std::uint8_t attribute, const char* content)
{
    const int length = content_length(content);
    if (first < 0 || last >= screen_columns || first > last) {
        table_error("run outside the row");
    }
    if (length != 1 && length != last - first + 1) {
        table_error("text does not fill its run");
    }
    for (int column = first; column <= last; ++column) {
        if (covered[row][column]) {
            table_error("cell covered twice");
        }
        covered[row][column] = true;
        const char byte = length == 1 ? content[0] : content[column - first];
        image.cells[row][column] = Cell{static_cast<std::uint8_t>(byte), attribute};
    }
}

constexpr void check_covered(const bool (&covered)[screen_rows][screen_columns])
{
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            if (!covered[row][column]) {
                table_error("cell left uncovered");
            }
        }
    }
}

constexpr ScreenImage compile_colour(std::span<const Rows> table)
{
    ScreenImage image{};
    bool covered[screen_rows][screen_columns]{};
    for (const Rows& rows : table) {
        for (int row = rows.first_row; row <= rows.last_row; ++row) {
            for (const Run& run : rows.runs) {
                lay_run(image, covered, row, run.first, run.last, run.attribute, run.content);
            }
        }
    }
    check_covered(covered);
    return image;
}

constexpr ScreenImage compile_plain(std::span<const PlainRows> table)
{
    ScreenImage image{};
    bool covered[screen_rows][screen_columns]{};
    for (const PlainRows& rows : table) {
        for (int row = rows.first_row; row <= rows.last_row; ++row) {
            for (const PlainRun& run : rows.runs) {
                lay_run(image, covered, row, run.first, run.last, 0x07, run.content);
            }
        }
    }
    check_covered(covered);
    return image;
}

// Row 7: the weekday headings. In the side boxes each letter stands over the
// second digit of its column's day numbers; in the middle box the two digits
// stand under the last two letters of the day's name.
constexpr const char side_headings[] = "  S  M  T  W  T  F  S ";
constexpr const char middle_headings[] = "  Sun Mon Tue Wed Thu Fri Sat  ";

// Row 19: the banner. The program's name, two bullets and two short notes.
constexpr const char banner_name[] = "SOLDEK.EXE";
constexpr const char banner_left[] = "Daily calendar";
constexpr const char banner_right[] = "Headers: .CFG   ";

// --- colour_template --------------------------------------------------------

constexpr Run colour_row_0[] = {{0, 79, 0x0B, " "}};
constexpr Run colour_row_1[] = {{0, 79, 0x0E, " "}};
constexpr Run colour_row_2[] = {{0, 23, 0x07, " "}, {24, 54, 0x0B, "\xDC"}, {55, 79, 0x07, " "}};
constexpr Run colour_row_3[] = {{0, 1, 0x0B, " "},      {2, 22, 0x0B, "\xDC"},  {23, 23, 0x0B, "\xDB"},
                                {24, 24, 0x3B, "\xDF"}, {25, 25, 0x13, "\xDB"}, {26, 52, 0x13, "\xDF"},
                                {53, 53, 0x13, "\xDB"}, {54, 54, 0x3B, "\xDF"}, {55, 55, 0x0B, "\xDB"},
                                {56, 76, 0x0B, "\xDC"}, {77, 79, 0x07, " "}};
constexpr Run colour_row_4[] = {
    {0, 0, 0x0B, "\xDC"},   {1, 1, 0x0B, "\xDB"},   {2, 2, 0x3B, "\xDF"},   {3, 3, 0x13, "\xDB"},
    {4, 22, 0x13, "\xDF"},  {23, 23, 0x3B, "\xDD"}, {24, 24, 0x13, "\xDF"}, {25, 53, 0x1B, "\xC4"},
    {54, 54, 0x13, "\xDF"}, {55, 55, 0x3B, "\xDE"}, {56, 74, 0x13, "\xDF"}, {75, 75, 0x13, "\xDB"},
    {76, 76, 0x3B, "\xDF"}, {77, 77, 0x0B, "\xDB"}, {78, 78, 0x0B, "\xDC"}, {79, 79, 0x07, " "}};
constexpr Run colour_row_5[] = {{0, 0, 0x3B, "\xDD"},   {1, 2, 0x13, "\xDF"},   {3, 22, 0x1B, " "},
                                {23, 23, 0x3B, "\xDD"}, {24, 54, 0x1E, " "},    {55, 55, 0x3B, "\xDE"},
                                {56, 75, 0x1B, " "},    {76, 77, 0x13, "\xDF"}, {78, 78, 0x3B, "\xDE"},
                                {79, 79, 0x07, " "}};
constexpr Run colour_rule_row[] = {{0, 0, 0x3B, "\xDD"},   {1, 1, 0x1B, " "},      {2, 21, 0x1B, "\xC4"},
                                   {22, 22, 0x1B, " "},    {23, 23, 0x3B, "\xDD"}, {24, 24, 0x1B, " "},
                                   {25, 53, 0x1B, "\xC4"}, {54, 54, 0x1B, " "},    {55, 55, 0x3B, "\xDE"},
                                   {56, 56, 0x1B, " "},    {57, 76, 0x1B, "\xC4"}, {77, 77, 0x1B, " "},
                                   {78, 78, 0x3B, "\xDE"}, {79, 79, 0x07, " "}};
constexpr Run colour_row_7[] = {{0, 0, 0x3B, "\xDD"},   {1, 22, 0x1B, side_headings},
                                {23, 23, 0x3B, "\xDD"}, {24, 54, 0x1B, middle_headings},
                                {55, 55, 0x3B, "\xDE"}, {56, 77, 0x1B, side_headings},
                                {78, 78, 0x3B, "\xDE"}, {79, 79, 0x07, " "}};
constexpr Run colour_day_row[] = {{0, 0, 0x3B, "\xDD"},   {1, 22, 0x1B, " "},     {23, 23, 0x3B, "\xDD"},
                                  {24, 54, 0x1B, " "},    {55, 55, 0x3B, "\xDE"}, {56, 77, 0x1B, " "},
                                  {78, 78, 0x3B, "\xDE"}, {79, 79, 0x07, " "}};
constexpr Run colour_row_15[] = {{0, 0, 0x3B, "\xDD"},   {1, 2, 0x13, "\xDC"},   {3, 22, 0x1B, " "},
                                 {23, 23, 0x3B, "\xDD"}, {24, 54, 0x1B, " "},    {55, 55, 0x3B, "\xDE"},
                                 {56, 75, 0x1B, " "},    {76, 77, 0x13, "\xDC"}, {78, 78, 0x3B, "\xDE"},
                                 {79, 79, 0x07, " "}};
constexpr Run colour_row_16[] = {
    {0, 0, 0x0B, "\xDF"},   {1, 1, 0x0B, "\xDB"},   {2, 2, 0x3B, "\xDC"},   {3, 3, 0x13, "\xDB"},
    {4, 22, 0x13, "\xDC"},  {23, 23, 0x3B, "\xDD"}, {24, 24, 0x13, "\xDC"}, {25, 53, 0x13, " "},
    {54, 54, 0x13, "\xDC"}, {55, 55, 0x3B, "\xDE"}, {56, 74, 0x13, "\xDC"}, {75, 75, 0x13, "\xDB"},
    {76, 76, 0x3B, "\xDC"}, {77, 77, 0x0B, "\xDB"}, {78, 78, 0x0B, "\xDF"}, {79, 79, 0x07, " "}};
constexpr Run colour_row_17[] = {{0, 0, 0x03, " "},      {1, 1, 0x0B, " "},      {2, 22, 0x0B, "\xDF"},
                                 {23, 23, 0x0B, "\xDB"}, {24, 24, 0x3B, "\xDC"}, {25, 25, 0x13, "\xDB"},
                                 {26, 52, 0x13, "\xDC"}, {53, 53, 0x13, "\xDB"}, {54, 54, 0x3B, "\xDC"},
                                 {55, 55, 0x0B, "\xDB"}, {56, 76, 0x0B, "\xDF"}, {77, 79, 0x07, " "}};
constexpr Run colour_row_18[] = {{0, 23, 0x07, " "}, {24, 54, 0x0B, "\xDF"}, {55, 79, 0x07, " "}};
constexpr Run colour_row_19[] = {
    {0, 7, 0x08, " "},   {8, 17, 0x08, banner_name},   {18, 22, 0x08, " "}, {23, 23, 0x08, "\xF9"},
    {24, 31, 0x08, " "}, {32, 45, 0x08, banner_left},  {46, 54, 0x08, " "}, {55, 55, 0x08, "\xF9"},
    {56, 58, 0x08, " "}, {59, 74, 0x08, banner_right}, {75, 79, 0x08, " "}};
constexpr Run colour_blank_row[] = {{0, 79, 0x07, " "}};

constexpr Rows colour_rows[] = {
    {0, 0, colour_row_0},    {1, 1, colour_row_1},    {2, 2, colour_row_2},    {3, 3, colour_row_3},
    {4, 4, colour_row_4},    {5, 5, colour_row_5},    {6, 6, colour_rule_row}, {7, 7, colour_row_7},
    {8, 8, colour_rule_row}, {9, 14, colour_day_row}, {15, 15, colour_row_15}, {16, 16, colour_row_16},
    {17, 17, colour_row_17}, {18, 18, colour_row_18}, {19, 19, colour_row_19}, {20, 24, colour_blank_row}};

// --- plain_template ---------------------------------------------------------

constexpr PlainRun plain_blank_row[] = {{0, 79, " "}};
constexpr PlainRun plain_row_2[] = {{0, 23, " "}, {24, 54, "\xDC"}, {55, 79, " "}};
constexpr PlainRun plain_row_3[] = {{0, 1, " "},      {2, 22, "\xDC"},  {23, 23, "\xDB"},
                                    {24, 24, "\xDF"}, {25, 53, " "},    {54, 54, "\xDF"},
                                    {55, 55, "\xDB"}, {56, 76, "\xDC"}, {77, 79, " "}};
constexpr PlainRun plain_row_4[] = {{0, 0, "\xDC"},   {1, 1, "\xDB"}, {2, 2, "\xDF"},   {3, 22, " "},
                                    {23, 23, "\xDD"}, {24, 24, " "},  {25, 53, "\xC4"}, {54, 54, " "},
                                    {55, 55, "\xDE"}, {56, 75, " "},  {76, 76, "\xDF"}, {77, 77, "\xDB"},
                                    {78, 78, "\xDC"}, {79, 79, " "}};
constexpr PlainRun plain_box_row[] = {{0, 0, "\xDD"},   {1, 22, " "},  {23, 23, "\xDD"}, {24, 54, " "},
                                      {55, 55, "\xDE"}, {56, 77, " "}, {78, 78, "\xDE"}, {79, 79, " "}};
constexpr PlainRun plain_rule_row[] = {{0, 0, "\xDD"},   {1, 1, " "},   {2, 21, "\xC4"},  {22, 22, " "},
                                       {23, 23, "\xDD"}, {24, 24, " "}, {25, 53, "\xC4"}, {54, 54, " "},
                                       {55, 55, "\xDE"}, {56, 56, " "}, {57, 76, "\xC4"}, {77, 77, " "},
                                       {78, 78, "\xDE"}, {79, 79, " "}};
constexpr PlainRun plain_row_7[] = {
    {0, 0, "\xDD"},   {1, 22, side_headings},  {23, 23, "\xDD"}, {24, 54, middle_headings},
    {55, 55, "\xDE"}, {56, 77, side_headings}, {78, 78, "\xDE"}, {79, 79, " "}};
constexpr PlainRun plain_row_16[] = {{0, 0, "\xDF"},   {1, 1, "\xDB"},   {2, 2, "\xDC"},   {3, 22, " "},
                                     {23, 23, "\xDD"}, {24, 54, " "},    {55, 55, "\xDE"}, {56, 75, " "},
                                     {76, 76, "\xDC"}, {77, 77, "\xDB"}, {78, 78, "\xDF"}, {79, 79, " "}};
constexpr PlainRun plain_row_17[] = {{0, 1, " "},      {2, 22, "\xDF"},  {23, 23, "\xDB"},
                                     {24, 24, "\xDC"}, {25, 53, " "},    {54, 54, "\xDC"},
                                     {55, 55, "\xDB"}, {56, 76, "\xDF"}, {77, 79, " "}};
constexpr PlainRun plain_row_18[] = {{0, 23, " "}, {24, 54, "\xDF"}, {55, 79, " "}};
constexpr PlainRun plain_row_19[] = {{0, 7, " "},   {8, 17, banner_name},   {18, 22, " "}, {23, 23, "\xF9"},
                                     {24, 31, " "}, {32, 45, banner_left},  {46, 54, " "}, {55, 55, "\xF9"},
                                     {56, 58, " "}, {59, 74, banner_right}, {75, 79, " "}};

constexpr PlainRows plain_rows[] = {{0, 1, plain_blank_row}, {2, 2, plain_row_2},      {3, 3, plain_row_3},
                                    {4, 4, plain_row_4},     {5, 5, plain_box_row},    {6, 6, plain_rule_row},
                                    {7, 7, plain_row_7},     {8, 8, plain_rule_row},   {9, 15, plain_box_row},
                                    {16, 16, plain_row_16},  {17, 17, plain_row_17},   {18, 18, plain_row_18},
                                    {19, 19, plain_row_19},  {20, 24, plain_blank_row}};

} // namespace

constexpr ScreenImage colour_template_original = compile_colour(colour_rows);
constexpr ScreenImage plain_template_original = compile_plain(plain_rows);

constinit ScreenImage colour_template = compile_colour(colour_rows);
constinit ScreenImage plain_template = compile_plain(plain_rows);
