#include "calendar/month.hpp"

#include "calendar/arithmetic.hpp"
#include "screen/image.hpp"

namespace {

// The days as "%2d" formats them.
constexpr char day_numbers[32][3] = {"  ", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10",
                                     "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                     "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

// "%2d", or "[%2d]" for the highlighted day; days are 1 to 31.
void format_day(char (&text)[5], int day, bool bracketed)
{
    char* p = text;
    if (bracketed) {
        *p++ = '[';
    }
    *p++ = day_numbers[day][0];
    *p++ = day_numbers[day][1];
    if (bracketed) {
        *p++ = ']';
    }
    *p = '\0';
}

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
    int slot = first_weekday == 0 ? -7 : 0;

    put_text(image, title_col, 5, title);

    const auto today = static_cast<int>(day);
    const int last_day = lengths[static_cast<int>(month) - 1];
    int row = first_row;
    int column = first_col;
    char text[5];
    for (int d = 1; d <= last_day; ++d) {
        ++slot;
        while (slot < first_weekday) {
            column += step;
            ++slot;
        }
        const bool highlighted = highlight != 0 && today == d;
        format_day(text, d, highlighted);
        if (highlighted) {
            attribute_override = highlight_attribute;
            --column;
        }
        put_text(image, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), text);
        if (highlighted) {
            attribute_override = 0;
            ++column;
        }
        column += step;
        if (slot % 7 == 0) {
            ++row;
            column = first_col;
        }
    }
}
