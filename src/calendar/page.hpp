// The whole calendar page for one date: the current month in the middle box
// with the day highlighted and the day of the year, the months before and
// after it in the side boxes.
#pragma once

struct LocalDate {
    int year;  // 1 to 9999
    int month; // 1 to 12
    int day;   // 1 to 31
};

// Composes the page for date (today, or the day --date names) into the
// current image.
void compose_page(const LocalDate& date);
