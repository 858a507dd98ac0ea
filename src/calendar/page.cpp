#include "calendar/page.hpp"

#include "calendar/arithmetic.hpp"
#include "calendar/month.hpp"
#include "screen/image.hpp"

#include <cstdio>
#include <cstring>

namespace {

// Receives each title and line before it is placed.
char text_buffer[256];

std::int16_t centred(int centre, const char* text)
{
    return static_cast<std::int16_t>(centre - static_cast<int>(std::strlen(text)) / 2);
}

void format_month_title(double month, double year)
{
    (void)std::snprintf(text_buffer, sizeof text_buffer, "%s %4d", month_name(static_cast<int>(month)),
                        static_cast<int>(year));
}

} // namespace

void compose_page(const LocalDate& today)
{
    ScreenImage& image = *current_image;
    const auto year = static_cast<double>(today.year);
    const auto month = static_cast<double>(today.month);
    const auto day = static_cast<double>(today.day);

    const double number = day_number(year, month, day);
    const int weekday = weekday_of(number);

    (void)std::snprintf(text_buffer, sizeof text_buffer, "%s  %s %d, %4d", weekday_name(weekday),
                        month_name(today.month), today.day, today.year);
    draw_month(month, day, year, text_buffer, 9, 27, 4, centred(39, text_buffer), 1);

    (void)std::snprintf(text_buffer, sizeof text_buffer, "Day number %d", day_of_year(year, month, day));
    put_text(image, centred(40, text_buffer), 16, text_buffer);

    double other_month = month - 1.0;
    double other_year = year;
    if (month == 1.0) {
        other_month = 12.0;
        other_year = year - 1.0;
    }
    format_month_title(other_month, other_year);
    draw_month(other_month, day, other_year, text_buffer, 9, 2, 3, centred(13, text_buffer), 0);

    other_month = month + 1.0;
    other_year = year;
    if (month == 12.0) {
        other_month = 1.0;
        other_year = year + 1.0;
    }
    format_month_title(other_month, other_year);
    draw_month(other_month, day, other_year, text_buffer, 9, 57, 3, centred(67, text_buffer), 0);
}
