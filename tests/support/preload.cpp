// Faults and a fixed clock for the real program, injected by preloading this
// library, each switched on by an environment variable of the tests:
//   SOLDEK_TEST_CLOCK=<seconds>  time() gives these seconds since 1970. Under
//                                the emulator of a cross build, where the
//                                build machine's libfaketime cannot reach.
//   SOLDEK_TEST_FAIL_CLOSE=1     closing standard output fails with EIO after
//                                the real close, as on a network file system.
//   SOLDEK_TEST_NO_PROC=1        /proc/self/exe cannot be read, as without
//                                /proc, where no mount namespace can be had.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::int64_t fixed_now()
{
    const char* value = std::getenv("SOLDEK_TEST_CLOCK");
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

bool switched_on(const char* name)
{
    return std::getenv(name) != nullptr;
}

bool hidden(const char* path)
{
    return switched_on("SOLDEK_TEST_NO_PROC") && std::strncmp(path, "/proc/", 6) == 0;
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Both names of the clock: the 32-bit time_t "time" and "__time64", which a
// 32-bit program built with 64-bit time calls instead.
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

int fclose(std::FILE* stream)
{
    const bool standard_output = stream == stdout;
    const int result = next<int (*)(std::FILE*)>("fclose")(stream);
    if (standard_output && switched_on("SOLDEK_TEST_FAIL_CLOSE")) {
        errno = EIO;
        return EOF;
    }
    return result;
}

ssize_t readlink(const char* path, char* buffer, std::size_t size)
{
    if (hidden(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<ssize_t (*)(const char*, char*, std::size_t)>("readlink")(path, buffer, size);
}

ssize_t __readlink_chk(const char* path, char* buffer, std::size_t size, std::size_t buffer_size)
{
    if (hidden(path)) {
        errno = ENOENT;
        return -1;
    }
    return next<ssize_t (*)(const char*, char*, std::size_t, std::size_t)>("__readlink_chk")(
        path, buffer, size, buffer_size);
}
}
