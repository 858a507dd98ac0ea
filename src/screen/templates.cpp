// The templates are written down the way one reads a screen: row by row, as
// runs of columns with an attribute and a content. A one-byte content fills
// the whole run; a longer content is laid once and must be exactly as long as
// the run. The images are compiled from these tables at compile time, and
// the compiler refuses a table that leaves a cell uncovered or covers one
// twice, or a frame whose weekday headings do not stand over the day columns
// of the layout.

#include "screen/templates.hpp"

#include "screen/layout.hpp"
#include "screen/text.hpp"

#include <span>

namespace {

// Columns first to last of a row, with an attribute and a content.
struct Run {
    int first;
    int last;
    std::uint8_t attribute;
    const char* content;

    constexpr Run(int first_column, int last_column, std::uint8_t run_attribute, const char* run_content)
        : first(first_column), last(last_column), attribute(run_attribute), content(run_content)
    {
    }
    // A run of plain_template, which has attribute 0x07 everywhere.
    constexpr Run(int first_column, int last_column, const char* run_content)
        : Run(first_column, last_column, 0x07, run_content)
    {
    }
};

// Rows first_row to last_row, each made of the same runs.
struct Rows {
    int first_row;
    int last_row;
    std::span<const Run> runs;
};

// Not constexpr: reaching it stops the constant evaluation, and with it the
// build, on a malformed table.
void table_error(const char* /*why*/) {}

constexpr void lay_run(ScreenImage& image, bool (&covered)[screen_rows][screen_columns], int row,
                       const Run& run)
{
    const auto length = static_cast<int>(text_length(run.content));
    if (run.first < 0 || run.last >= screen_columns || run.first > run.last) {
        table_error("run outside the row");
    }
    if (length != 1 && length != run.last - run.first + 1) {
        table_error("text does not fill its run");
    }
    for (int column = run.first; column <= run.last; ++column) {
        if (covered[row][column]) {
            table_error("cell covered twice");
        }
        covered[row][column] = true;
        const char byte = length == 1 ? run.content[0] : run.content[column - run.first];
        image.cells[row][column] = Cell{static_cast<std::uint8_t>(byte), run.attribute};
    }
}

constexpr ScreenImage compile(std::span<const Rows> table)
{
    ScreenImage image{};
    bool covered[screen_rows][screen_columns]{};
    for (const Rows& rows : table) {
        for (int row = rows.first_row; row <= rows.last_row; ++row) {
            for (const Run& run : rows.runs) {
                lay_run(image, covered, row, run);
            }
        }
    }
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            if (!covered[row][column]) {
                table_error("cell left uncovered");
            }
        }
    }
    return image;
}

// In the side boxes each weekday's letter stands over the second digit of
// its column's day numbers; in the middle box the two digits of a day stand
// under the last two letters of its weekday's name.
constexpr bool headings_stand_over_the_day_columns(const ScreenImage& image)
{
    constexpr const char* names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const auto& headings = image.cells[weekday_heading_row];
    for (int day = 0; day < 7; ++day) {
        const auto letter_over_day = [&](const MonthBox& box) {
            return headings[box.first_col + box.step * day + 1].character ==
                   static_cast<unsigned char>(names[day][0]);
        };
        if (!letter_over_day(left_box) || !letter_over_day(right_box)) {
            return false;
        }
        const int column = middle_box.first_col + middle_box.step * day;
        if (headings[column].character != static_cast<unsigned char>(names[day][1]) ||
            headings[column + 1].character != static_cast<unsigned char>(names[day][2])) {
            return false;
        }
    }
    return true;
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

constexpr Run plain_blank_row[] = {{0, 79, " "}};
constexpr Run plain_row_2[] = {{0, 23, " "}, {24, 54, "\xDC"}, {55, 79, " "}};
constexpr Run plain_row_3[] = {{0, 1, " "},      {2, 22, "\xDC"},  {23, 23, "\xDB"},
                               {24, 24, "\xDF"}, {25, 53, " "},    {54, 54, "\xDF"},
                               {55, 55, "\xDB"}, {56, 76, "\xDC"}, {77, 79, " "}};
constexpr Run plain_row_4[] = {{0, 0, "\xDC"},   {1, 1, "\xDB"}, {2, 2, "\xDF"},   {3, 22, " "},
                               {23, 23, "\xDD"}, {24, 24, " "},  {25, 53, "\xC4"}, {54, 54, " "},
                               {55, 55, "\xDE"}, {56, 75, " "},  {76, 76, "\xDF"}, {77, 77, "\xDB"},
                               {78, 78, "\xDC"}, {79, 79, " "}};
constexpr Run plain_box_row[] = {{0, 0, "\xDD"},   {1, 22, " "},  {23, 23, "\xDD"}, {24, 54, " "},
                                 {55, 55, "\xDE"}, {56, 77, " "}, {78, 78, "\xDE"}, {79, 79, " "}};
constexpr Run plain_rule_row[] = {{0, 0, "\xDD"},   {1, 1, " "},   {2, 21, "\xC4"},  {22, 22, " "},
                                  {23, 23, "\xDD"}, {24, 24, " "}, {25, 53, "\xC4"}, {54, 54, " "},
                                  {55, 55, "\xDE"}, {56, 56, " "}, {57, 76, "\xC4"}, {77, 77, " "},
                                  {78, 78, "\xDE"}, {79, 79, " "}};
constexpr Run plain_row_7[] = {
    {0, 0, "\xDD"},   {1, 22, side_headings},  {23, 23, "\xDD"}, {24, 54, middle_headings},
    {55, 55, "\xDE"}, {56, 77, side_headings}, {78, 78, "\xDE"}, {79, 79, " "}};
constexpr Run plain_row_16[] = {{0, 0, "\xDF"},   {1, 1, "\xDB"},   {2, 2, "\xDC"},   {3, 22, " "},
                                {23, 23, "\xDD"}, {24, 54, " "},    {55, 55, "\xDE"}, {56, 75, " "},
                                {76, 76, "\xDC"}, {77, 77, "\xDB"}, {78, 78, "\xDF"}, {79, 79, " "}};
constexpr Run plain_row_17[] = {{0, 1, " "},      {2, 22, "\xDF"},  {23, 23, "\xDB"},
                                {24, 24, "\xDC"}, {25, 53, " "},    {54, 54, "\xDC"},
                                {55, 55, "\xDB"}, {56, 76, "\xDF"}, {77, 79, " "}};
constexpr Run plain_row_18[] = {{0, 23, " "}, {24, 54, "\xDF"}, {55, 79, " "}};
constexpr Run plain_row_19[] = {{0, 7, " "},   {8, 17, banner_name},   {18, 22, " "}, {23, 23, "\xF9"},
                                {24, 31, " "}, {32, 45, banner_left},  {46, 54, " "}, {55, 55, "\xF9"},
                                {56, 58, " "}, {59, 74, banner_right}, {75, 79, " "}};

constexpr Rows plain_rows[] = {{0, 1, plain_blank_row}, {2, 2, plain_row_2},      {3, 3, plain_row_3},
                               {4, 4, plain_row_4},     {5, 5, plain_box_row},    {6, 6, plain_rule_row},
                               {7, 7, plain_row_7},     {8, 8, plain_rule_row},   {9, 15, plain_box_row},
                               {16, 16, plain_row_16},  {17, 17, plain_row_17},   {18, 18, plain_row_18},
                               {19, 19, plain_row_19},  {20, 24, plain_blank_row}};

} // namespace

constexpr ScreenImage colour_template_original = compile(colour_rows);
constexpr ScreenImage plain_template_original = compile(plain_rows);

static_assert(headings_stand_over_the_day_columns(colour_template_original));
static_assert(headings_stand_over_the_day_columns(plain_template_original));

constinit ScreenImage colour_template = colour_template_original;
constinit ScreenImage plain_template = plain_template_original;
