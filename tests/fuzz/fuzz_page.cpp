// Every time the clock can give, and arbitrary dates that no clock gives
// (month 0 or 13, the 31st of a 30-day month, day 0), with an arbitrary
// configuration file, through every writer.
// Byte 0 even: bytes 1-8 are a time_t, any value, read in UTC as the clock;
//   a date the page cannot show must be refused, with nothing written.
// Byte 0 odd: bytes 1-2 are a year 1 to 9999, byte 3 the month, byte 4 the
//   day, drawn as they are.
// Byte 9: the read size; the rest: the configuration file.
#include "app/clock.hpp"
#include "invariants.hpp"

#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10) {
        return 0;
    }
    const std::size_t chunk = std::size_t{data[9]} + 1;
    if ((data[0] & 1) == 0) {
        std::int64_t bits = 0;
        std::memcpy(&bits, data + 1, sizeof bits);
        const auto now = static_cast<std::time_t>(bits);
        const Today today = local_today(now);
        if (today.status != DateStatus::ok) {
            check_refusal(today);
            return 0;
        }
        check_page(today.date, data + 10, size - 10, chunk);
        return 0;
    }
    const int year = (data[1] << 8 | data[2]) % 9999 + 1;
    const LocalDate date{year, data[3] % 16, data[4] % 40};
    check_page(date, data + 10, size - 10, chunk);
    return 0;
}
