#include "calendar/month.hpp"

#include "calendar/arithmetic.hpp"
#include "screen/image.hpp"
#include "screen/layout.hpp"

namespace {

// Each day as "%2d" formats it; the highlighted day goes in brackets.
constexpr char day_numbers[32][3] = {"  ", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10",
                                     "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                     "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

} // namespace

void draw_month(double month, double day, double year, const char* title, std::int16_t first_row,
                std::int16_t first_col, std::int16_t step, std::int16_t title_col, int highlight)
{
    std::int16_t lengths[12];
    for (int i = 0; i < 12; ++i) {
        lengths[i] = days_in_month[i];
    }
    if (month < 1.0 || month > 12.0) {
        return;
    }
    ScreenImage& image = *current_image;

    const int first_weekday = weekday_of(day_number(year, month, 1.0));
    if (is_leap_year(static_cast<std::int16_t>(year)) == 1) {
        lengths[1] = 29;
    }
    put_text(image, title_col, title_row, title);

    // Day 0 is never drawn: without a highlight no day matches.
    const int today = highlight != 0 ? static_cast<int>(day) : 0;
    const int last_day = lengths[static_cast<int>(month) - 1];
    std::int16_t row = first_row;
    // slot is the day's place in its week, 1 (Sunday) to 7 (Saturday), and
    // so its column: day 1 stands under its weekday (weekday_of counts from
    // Saturday, 0), and each Saturday ends its row.
    int slot = first_weekday == 0 ? 7 : first_weekday;
    auto column = static_cast<std::int16_t>(first_col + (slot - 1) * step);
    for (int d = 1; d <= last_day; ++d) {
        if (d == today) {
            attribute_override = highlight_attribute;
            const char bracketed[] = {'[', day_numbers[d][0], day_numbers[d][1], ']', '\0'};
            put_text(image, static_cast<std::int16_t>(column - 1), row, bracketed);
            attribute_override = 0;
        } else {
            put_text(image, column, row, day_numbers[d]);
        }
        if (slot == 7) {
            ++row;
            column = first_col;
            slot = 1;
        } else {
            column = static_cast<std::int16_t>(column + step);
            ++slot;
        }
    }
}
