#include "app/clock.hpp"

#include "app/platform.hpp"

#include <cerrno>

// The calendar goes on after January 2038: a 32-bit Linux is built with the
// 64-bit time_t its C library offers, and Windows has one anyway.
static_assert(sizeof(std::time_t) >= 8, "time_t must hold the seconds of the years drawn");

namespace {

// The years the page's calendar draws.
constexpr long long first_drawn_year = 1;
constexpr long long last_drawn_year = 9999;

} // namespace

Today today_from(bool converted, const std::tm& local)
{
    if (!converted) {
        return {DateStatus::unreadable, {}};
    }
    // tm_year counts from 1900 and may be as large as an int holds: the sum
    // is made in a wider type.
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    if (year < first_drawn_year || year > last_drawn_year) {
        return {DateStatus::out_of_range, {}};
    }
    // No C library gives such fields; a broken one must not lead the page
    // past the ends of its month tables.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31) {
        return {DateStatus::unreadable, {}};
    }
    return {DateStatus::ok, {static_cast<int>(year), local.tm_mon + 1, local.tm_mday}};
}

Today local_today(std::time_t now)
{
    std::tm local{};
    const bool converted = local_time(now, local);
    return today_from(converted, local);
}

Today today_from_clock()
{
    // A clock that fails gives (time_t) -1 with EOVERFLOW, the one failure
    // time() has: its seconds do not fit in a time_t. Any other -1 is the
    // last second of 1969, whatever errno a library wrapping the clock may
    // have left behind.
    errno = 0;
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) && errno == EOVERFLOW) {
        return {DateStatus::unreadable, {}};
    }
    return local_today(now);
}
