// Arbitrary dates, valid or not (month 0 or 13, the 31st of a 30-day month,
// day 0), with an arbitrary configuration file, through every writer.
// Bytes 0-1: the year, 1 to 9999; byte 2: the month; byte 3: the day;
// byte 4: the read size; the rest: the file.
#include "invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) {
        return 0;
    }
    const int year = (data[0] << 8 | data[1]) % 9999 + 1;
    const LocalDate date{year, data[2] % 16, data[3] % 40};
    check_page(date, data + 5, size - 5, std::size_t{data[4]} + 1);
    return 0;
}
