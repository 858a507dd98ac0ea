// The system clock, fixed for a test: a library preloaded into the program
// where the build machine's libfaketime cannot reach it, as under the
// emulator of a cross build. time() gives the seconds in SOLDEK_TEST_CLOCK.
// Both names are given: the 32-bit time_t "time" and "__time64", which a
// 32-bit program built with 64-bit time calls instead.
#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t fixed_now()
{
    const char* value = std::getenv("SOLDEK_TEST_CLOCK");
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

} // namespace

extern "C" {

long clock_as_long(long* out) __asm__("time");
long clock_as_long(long* out)
{
    const auto now = static_cast<long>(fixed_now());
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

std::int64_t clock_as_64(std::int64_t* out) __asm__("__time64");
std::int64_t clock_as_64(std::int64_t* out)
{
    const std::int64_t now = fixed_now();
    if (out != nullptr) {
        *out = now;
    }
    return now;
}
}
