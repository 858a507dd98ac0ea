#include "calendar/page.hpp"

#include "calendar/arithmetic.hpp"
#include "calendar/month.hpp"
#include "screen/image.hpp"
#include "screen/layout.hpp"
#include "screen/text.hpp"

namespace {

// Receives each title and line before it is placed.
char text_buffer[256];

// Ends the text in text_buffer at end; returns the column that centres it
// on centre.
std::int16_t finish_centred(char* end, int centre)
{
    *end = '\0';
    return centred_column(centre, static_cast<int>(end - text_buffer));
}

// "%s %4d": a side box's title, and its grid.
void draw_side_month(double month, double day, double year, const MonthBox& box)
{
    char* end = append_text(text_buffer, month_name(static_cast<int>(month)));
    *end++ = ' ';
    const std::int16_t column =
        finish_centred(append_number(end, static_cast<int>(year), 4), box.title_centre);
    draw_month(month, day, year, text_buffer, first_day_row, box.first_col, box.step, column, 0);
}

} // namespace

void compose_page(const LocalDate& date)
{
    ScreenImage& image = *current_image;
    const auto year = static_cast<double>(date.year);
    const auto month = static_cast<double>(date.month);
    const auto day = static_cast<double>(date.day);

    const double number = day_number(year, month, day);
    const int weekday = weekday_of(number);

    // "%s  %s %d, %4d": «Wednesday  December 21, 1994».
    char* end = append_text(text_buffer, weekday_name(weekday));
    end = append_text(end, "  ");
    end = append_text(end, month_name(date.month));
    *end++ = ' ';
    end = append_number(end, date.day, 1);
    end = append_text(end, ", ");
    end = append_number(end, date.year, 4);
    draw_month(month, day, year, text_buffer, first_day_row, middle_box.first_col, middle_box.step,
               finish_centred(end, middle_box.title_centre), 1);

    // "Day number %d".
    end = append_number(append_text(text_buffer, "Day number "), day_of_year(year, month, day), 1);
    put_text(image, finish_centred(end, page_centre), day_of_year_row, text_buffer);

    double other_month = month - 1.0;
    double other_year = year;
    if (month == 1.0) {
        other_month = 12.0;
        other_year = year - 1.0;
    }
    draw_side_month(other_month, day, other_year, left_box);

    other_month = month + 1.0;
    other_year = year;
    if (month == 12.0) {
        other_month = 1.0;
        other_year = year + 1.0;
    }
    draw_side_month(other_month, day, other_year, right_box);
}
