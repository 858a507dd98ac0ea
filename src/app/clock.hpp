// Today's date as the page needs it, from the system's clock.
#pragma once

#include "calendar/page.hpp"

#include <ctime>

enum class DateStatus {
    ok,           // date holds today
    unreadable,   // the system gave no local date for the time
    out_of_range, // the year is one the page cannot show
};

struct Today {
    DateStatus status;
    LocalDate date; // meaningful only when status is ok
};

// The date of a broken-down local time (converted false when the system
// could not make one), checked against the years the page shows.
Today today_from(bool converted, const std::tm& local);

// The local date at now.
Today local_today(std::time_t now);

// The local date now, from the system's clock; unreadable when the clock
// fails, or the system gives no local date for its time.
Today today_from_clock();
