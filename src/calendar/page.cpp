#include "calendar/page.hpp"

#include "calendar/arithmetic.hpp"
#include "calendar/month.hpp"
#include "screen/image.hpp"

namespace {

// Receives each title and line before it is placed.
char text_buffer[256];

// The formatting below does what "%s", "%d" and "%4d" would, for the few
// texts of the page, without the cost of the printf machinery in a program
// whose whole run is a few thousand instructions.
char* append_text(char* end, const char* text)
{
    while (*text != '\0') {
        *end++ = *text++;
    }
    return end;
}

// A decimal number, right-aligned in at least width characters (at most 4:
// the page pads the year to four).
char* append_number(char* end, int number, int width)
{
    char digits[12];
    int count = 0;
    const bool negative = number < 0;
    unsigned value = negative ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        digits[count++] = '-';
    }
    // Spelt out, where a loop would become a call of memset.
    const int pad = width - count;
    if (pad > 2) {
        *end++ = ' ';
    }
    if (pad > 1) {
        *end++ = ' ';
    }
    if (pad > 0) {
        *end++ = ' ';
    }
    while (count > 0) {
        *end++ = digits[--count];
    }
    return end;
}

// Ends the text in text_buffer at end; returns the column that centres it
// on centre (centre - length / 2).
std::int16_t finish_centred(char* end, int centre)
{
    *end = '\0';
    return static_cast<std::int16_t>(centre - static_cast<int>(end - text_buffer) / 2);
}

// "%s %4d": a side box's title.
std::int16_t format_month_title(double month, double year, int centre)
{
    char* end = append_text(text_buffer, month_name(static_cast<int>(month)));
    *end++ = ' ';
    return finish_centred(append_number(end, static_cast<int>(year), 4), centre);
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

    // "%s  %s %d, %4d": «Wednesday  December 21, 1994».
    char* end = append_text(text_buffer, weekday_name(weekday));
    end = append_text(end, "  ");
    end = append_text(end, month_name(today.month));
    *end++ = ' ';
    end = append_number(end, today.day, 1);
    end = append_text(end, ", ");
    end = append_number(end, today.year, 4);
    draw_month(month, day, year, text_buffer, 9, 27, 4, finish_centred(end, 39), 1);

    // "Day number %d".
    end = append_number(append_text(text_buffer, "Day number "), day_of_year(year, month, day), 1);
    put_text(image, finish_centred(end, 40), 16, text_buffer);

    double other_month = month - 1.0;
    double other_year = year;
    if (month == 1.0) {
        other_month = 12.0;
        other_year = year - 1.0;
    }
    std::int16_t column = format_month_title(other_month, other_year, 13);
    draw_month(other_month, day, other_year, text_buffer, 9, 2, 3, column, 0);

    other_month = month + 1.0;
    other_year = year;
    if (month == 12.0) {
        other_month = 1.0;
        other_year = year + 1.0;
    }
    column = format_month_title(other_month, other_year, 67);
    draw_month(other_month, day, other_year, text_buffer, 9, 57, 3, column, 0);
}
