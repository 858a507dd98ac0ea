// Faults, a fixed clock and a count of what is read, for the real program,
// injected by preloading this library. Each is switched on by an
// environment variable of the tests; without any, the library changes
// nothing. An <error> is the name of an errno value: EIO, ENOSPC, EMFILE,
// ENFILE, ENOMEM, EXDEV, EACCES, EPERM, EINVAL, ENOENT, EOVERFLOW, ENOTCONN,
// ESTALE, ETIMEDOUT.
//
//   SOLDEK_TEST_CLOCK=<seconds>|fail   time() gives these seconds since 1970,
//                                      or fails: -1 with errno EOVERFLOW, as
//                                      when they do not fit in a time_t.
//                                      Unset: the real clock.
//   SOLDEK_TEST_CLOCK_ERRNO=<error>    time() that does not fail leaves
//                                      errno so, as a library wrapping the
//                                      clock may after a file it could not
//                                      open.
//   SOLDEK_TEST_ZONE_ERRNO=<error>     localtime_r converts as it would and
//                                      leaves errno so, as the C library
//                                      does where it could not read the
//                                      zone's file and took UTC instead.
//   SOLDEK_TEST_FAIL_CLOSE=1           closing standard output fails with EIO
//                                      after the real close, as on a network
//                                      file system.
//   SOLDEK_TEST_NO_PROC=1              /proc/self/exe cannot be read, as
//                                      without /proc.
//   SOLDEK_TEST_FAIL_CONFIG_OPEN=<error>   opening a file whose name ends in
//                                      ".cfg" (or ".CFG") fails so.
//   SOLDEK_TEST_FAIL_CONFIG_READ_OPEN=<error>  the same for its opening to be
//                                      read only: the look at it (O_PATH)
//                                      succeeds.
//   SOLDEK_TEST_FAIL_CONFIG_READ=<error>   reading such a file fails so.
//   SOLDEK_TEST_INTERRUPT_CONFIG_READ=1    the first read of such a file is
//                                      interrupted (EINTR), as by a signal
//                                      on a network file system.
//   SOLDEK_TEST_COUNT_CONFIG_READS=<file>  at exit, the bytes read from such
//                                      files are written to <file>.
//   SOLDEK_TEST_FAIL_FLUSH=<error>     flushing a stream other than standard
//                                      output fails so, as on a full disk.
//   SOLDEK_TEST_FAIL_FSYNC=<error>     fsync of a file that is no folder
//                                      fails so.
//   SOLDEK_TEST_FAIL_FOLDER_FSYNC=<error>  fsync of a folder fails so; the
//                                      name EINVAL gives EINVAL, as a file
//                                      system that cannot sync a folder.
//   SOLDEK_TEST_FAIL_FOLDER_OPEN=<error>  opening a folder (O_DIRECTORY)
//                                      fails so.
//   SOLDEK_TEST_TAKEN_TEMPORARIES=<n>  the first n files created with O_EXCL
//                                      fail with EEXIST, as names taken.
//   SOLDEK_TEST_TAKEN_LOG=<file>       the names of those files are added
//                                      to <file>, one a line.
//   SOLDEK_TEST_FAIL_RENAME=<error>    rename fails so.
//   SOLDEK_TEST_FAIL_FDOPEN=<error>    fdopen fails so, as when there is no
//                                      memory for a stream.
//   SOLDEK_TEST_FAULT_ONLY=<text>      the configuration faults apply only to
//                                      paths that hold <text>.
//   SOLDEK_TEST_SWAP_CONFIG=<file>     just before a configuration file is
//                                      opened for reading (after the program
//                                      has looked at it), <file> is renamed
//                                      over it, once: the file changes under
//                                      the program, as when its owner saves
//                                      a new one.
//   SOLDEK_TEST_RESAVE_CONFIG=<times>  the first <times> times a
//                                      configuration file is opened for
//                                      reading, it is saved anew just
//                                      before: its bytes written to a new
//                                      file renamed over it, so that the
//                                      name means another file each time.
//   SOLDEK_TEST_SLIP_IN_LINK=<text>    just before the first look at what a
//                                      name is (whether it is a link: a
//                                      descriptor of the name itself,
//                                      O_PATH | O_NOFOLLOW), where there is
//                                      nothing, a link <text> is made there:
//                                      one slipped in after the program
//                                      looked through the name.
//   SOLDEK_TEST_SLIP_OUT_LINK=1        that link is removed again as soon
//                                      as that look is over (its descriptor
//                                      closed).
//   SOLDEK_TEST_REPOINT_LINK=<text>    that link is made to name <text>
//                                      instead, then.
//   SOLDEK_TEST_RENAME_FROM=<file>     <file> is renamed to <name>, once:
//   SOLDEK_TEST_RENAME_TO=<name>       as another run renames its page over
//                                      the file, or as a link is swapped in,
//                                      after the program looked at the name;
//   SOLDEK_TEST_RENAME_AT=<when>       when: before-read (the default) or
//                                      after-read, just before or after the
//                                      first look at what a name outside
//                                      /proc is; while-looking, just after
//                                      that look has opened the name (a
//                                      descriptor of the link, held while
//                                      its text is read); after-nothing,
//                                      just after the first look that finds
//                                      nothing at a name; after-create, just
//                                      after a file is opened to be created
//                                      without O_EXCL.
//   SOLDEK_TEST_FLIP_LINK=<a>:<b>      a link whose text is <a> or <b> names
//                                      the other for the span of each look
//                                      at it, and is put back after.
//   SOLDEK_TEST_TRADE_WITH=<file>      the first <times> times the program
//   SOLDEK_TEST_TRADE_TIMES=<times>    looks at a file's own status after
//                                      the first look (the one that finds
//                                      whether the name is a link), just
//                                      before, that file and <file> trade
//                                      names: other runs renaming their
//                                      pages over it again and again.
//   SOLDEK_TEST_FAIL_LINK_READ=<error> reading a link's text through a
//                                      descriptor of the link fails so, as
//                                      on a failing disk or share.
//   SOLDEK_TEST_RUNNER=<uid>           the program is told that it runs as
//                                      this user (the effective user id the
//                                      system hands it at start), as if
//                                      another user had made the files the
//                                      tests make.
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The errno an environment variable names, or 0 when it is not set.
int fault(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return 0;
    }
    struct Named {
        const char* name;
        int error;
    };
    static constexpr Named errors[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC},       {"EMFILE", EMFILE},
                                       {"ENFILE", ENFILE}, {"ENOMEM", ENOMEM},       {"EXDEV", EXDEV},
                                       {"EACCES", EACCES}, {"EPERM", EPERM},         {"EINVAL", EINVAL},
                                       {"ENOENT", ENOENT}, {"EOVERFLOW", EOVERFLOW}, {"ENOTCONN", ENOTCONN},
                                       {"ESTALE", ESTALE}, {"ETIMEDOUT", ETIMEDOUT}};
    for (const Named& error : errors) {
        if (std::strcmp(value, error.name) == 0) {
            return error.error;
        }
    }
    return EIO;
}

bool switched_on(const char* name)
{
    return std::getenv(name) != nullptr;
}

bool hidden(const char* path)
{
    return switched_on("SOLDEK_TEST_NO_PROC") && std::strncmp(path, "/proc/", 6) == 0;
}

bool is_config(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length >= 4 && strcasecmp(path + length - 4, ".cfg") == 0;
}

// A configuration file the faults apply to.
bool faulty_config(const char* path)
{
    const char* only = std::getenv("SOLDEK_TEST_FAULT_ONLY");
    return is_config(path) && (only == nullptr || std::strstr(path, only) != nullptr);
}

// Descriptors open on a configuration file the faults apply to, and the
// bytes read from them.
bool config_descriptor[1024];
unsigned long long config_bytes_read = 0;

void note_open(const char* path, int file)
{
    if (file >= 0 && file < 1024) {
        config_descriptor[file] = faulty_config(path);
    }
}

bool on_config(int file)
{
    return file >= 0 && file < 1024 && config_descriptor[file];
}

__attribute__((destructor)) void write_read_count()
{
    const char* path = std::getenv("SOLDEK_TEST_COUNT_CONFIG_READS");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%llu\n", config_bytes_read);
        std::fclose(file);
    }
}

template <typename Time> Time clock_now(Time* out, const char* real_name)
{
    const char* value = std::getenv("SOLDEK_TEST_CLOCK");
    Time now = static_cast<Time>(-1);
    if (value != nullptr && std::strcmp(value, "fail") == 0) {
        errno = EOVERFLOW;
    } else {
        now = value == nullptr ? next<Time (*)(Time*)>(real_name)(nullptr)
                               : static_cast<Time>(std::strtoll(value, nullptr, 10));
        if (const int left = fault("SOLDEK_TEST_CLOCK_ERRNO"); left != 0) {
            errno = left; // as a library that wraps the clock may leave it
        }
    }
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

template <typename Time> struct tm* local_time_of(const Time* time, struct tm* out, const char* real_name)
{
    struct tm* local = next<struct tm* (*)(const Time*, struct tm*)>(real_name)(time, out);
    if (const int left = fault("SOLDEK_TEST_ZONE_ERRNO"); left != 0) {
        errno = left;
    }
    return local;
}

// Renames from to to, as another process would: errno stays as the program
// left it.
void rename_behind_the_program(const char* from, const char* to)
{
    const int saved = errno;
    (void)next<int (*)(const char*, const char*)>("rename")(from, to);
    errno = saved;
}

// Renames the file SOLDEK_TEST_SWAP_CONFIG names over path, the first time
// a configuration file is opened for more than a look.
void swap_config(const char* path, int flags)
{
    static bool swapped = false;
    const char* replacement = std::getenv("SOLDEK_TEST_SWAP_CONFIG");
    if (replacement == nullptr || swapped || (flags & O_PATH) != 0 || !faulty_config(path)) {
        return;
    }
    swapped = true;
    rename_behind_the_program(replacement, path);
}

// Saves the configuration file at path anew, as SOLDEK_TEST_RESAVE_CONFIG
// asks, through the C library's own functions.
void resave_config(const char* real_open_name, const char* path, int flags)
{
    static long resaved = 0;
    const char* times = std::getenv("SOLDEK_TEST_RESAVE_CONFIG");
    if (times == nullptr || resaved >= std::atol(times) || (flags & O_PATH) != 0 || !faulty_config(path)) {
        return;
    }
    ++resaved;
    const int saved = errno;
    const auto real_open = next<int (*)(const char*, int, ...)>(real_open_name);
    const auto real_close = next<int (*)(int)>("close");
    char bytes[4096];
    ssize_t count = 0;
    if (const int from = real_open(path, O_RDONLY | O_CLOEXEC); from >= 0) {
        count = next<ssize_t (*)(int, void*, std::size_t)>("read")(from, bytes, sizeof bytes);
        (void)real_close(from);
    }
    char copy[4096];
    (void)std::snprintf(copy, sizeof copy, "%s.resaved", path);
    if (const int to = real_open(copy, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); to >= 0) {
        if (count > 0) {
            (void)next<ssize_t (*)(int, const void*, std::size_t)>("write")(to, bytes,
                                                                            static_cast<std::size_t>(count));
        }
        (void)real_close(to);
        rename_behind_the_program(copy, path);
    }
    errno = saved;
}

// Makes the link SOLDEK_TEST_SLIP_IN_LINK names at path, at the first look
// only, where there is nothing; true when it was made.
bool slip_in_link(const char* path)
{
    static bool tried = false;
    const char* text = std::getenv("SOLDEK_TEST_SLIP_IN_LINK");
    if (text == nullptr || tried) {
        return false;
    }
    tried = true;
    const int saved = errno;
    const bool slipped = symlink(text, path) == 0;
    errno = saved;
    return slipped;
}

void slip_out_link(const char* path, bool slipped)
{
    const char* text = std::getenv("SOLDEK_TEST_REPOINT_LINK");
    if (!slipped || (text == nullptr && !switched_on("SOLDEK_TEST_SLIP_OUT_LINK"))) {
        return;
    }
    const int saved = errno;
    (void)unlink(path);
    if (text != nullptr) {
        (void)symlink(text, path);
    }
    errno = saved;
}

// Renames SOLDEK_TEST_RENAME_FROM to SOLDEK_TEST_RENAME_TO, once, at the
// moment SOLDEK_TEST_RENAME_AT names, when.
void rename_at(const char* when, const char* path)
{
    static bool renamed = false;
    const char* from = std::getenv("SOLDEK_TEST_RENAME_FROM");
    const char* to = std::getenv("SOLDEK_TEST_RENAME_TO");
    const char* at = std::getenv("SOLDEK_TEST_RENAME_AT");
    if (from == nullptr || to == nullptr || renamed ||
        std::strcmp(at != nullptr ? at : "before-read", when) != 0 || std::strncmp(path, "/proc/", 6) == 0) {
        return;
    }
    renamed = true;
    rename_behind_the_program(from, to);
}

// Whether an open is a look at what a name is (a descriptor of the name
// itself, a link's own).
bool is_look(int flags)
{
    return (flags & (O_PATH | O_NOFOLLOW)) == (O_PATH | O_NOFOLLOW);
}

// Makes the file at path and SOLDEK_TEST_TRADE_WITH trade names, as
// SOLDEK_TEST_TRADE_TIMES asks, before a look at path's own status after
// the first.
void trade_names(const char* path, int flags)
{
    static long looks = 0;
    static long traded = 0;
    const char* other = std::getenv("SOLDEK_TEST_TRADE_WITH");
    const char* times = std::getenv("SOLDEK_TEST_TRADE_TIMES");
    if (other == nullptr || times == nullptr || !is_look(flags) || ++looks == 1 ||
        traded >= std::atol(times)) {
        return;
    }
    ++traded;
    char aside[4096];
    std::snprintf(aside, sizeof aside, "%s.aside", other);
    rename_behind_the_program(path, aside);
    rename_behind_the_program(other, path);
    rename_behind_the_program(aside, other);
}

// Points the link at path to the other text of SOLDEK_TEST_FLIP_LINK when
// it names one of them; true when it did.
bool flip_link(const char* path)
{
    const char* texts = std::getenv("SOLDEK_TEST_FLIP_LINK");
    const char* colon = texts != nullptr ? std::strchr(texts, ':') : nullptr;
    if (colon == nullptr) {
        return false;
    }
    const auto real_readlink = next<ssize_t (*)(const char*, char*, std::size_t)>("readlink");
    bool flipped = false;
    const int saved = errno;
    char text[256];
    const ssize_t length = real_readlink(path, text, sizeof text - 1);
    if (length >= 0) {
        text[length] = '\0';
        // The other text: after the colon, or before it.
        char other[256] = {};
        const auto first_length = static_cast<std::size_t>(colon - texts);
        if (first_length == static_cast<std::size_t>(length) &&
            std::strncmp(texts, text, first_length) == 0) {
            std::snprintf(other, sizeof other, "%s", colon + 1);
        } else if (std::strcmp(colon + 1, text) == 0) {
            std::snprintf(other, sizeof other, "%.*s", static_cast<int>(first_length), texts);
        }
        if (other[0] != '\0' && unlink(path) == 0) {
            flipped = symlink(other, path) == 0;
        }
    }
    errno = saved;
    return flipped;
}

// The look at what a name is that is under way: the link races act on its
// name just before it and just after its descriptor is closed.
struct Look {
    int file = -1;
    char path[4096] = {};
    bool flipped = false;
    bool slipped = false;
};
Look look;

void begin_look(const char* path)
{
    rename_at("before-read", path);
    look.flipped = flip_link(path);
    look.slipped = slip_in_link(path);
    std::snprintf(look.path, sizeof look.path, "%s", path);
}

void end_look()
{
    slip_out_link(look.path, look.slipped);
    if (look.flipped) {
        (void)flip_link(look.path);
    }
    rename_at("after-read", look.path);
    look = Look{};
}

int open_with(const char* real_name, const char* path, int flags, mode_t mode)
{
    if (const int error = faulty_config(path) ? fault("SOLDEK_TEST_FAIL_CONFIG_OPEN") : 0) {
        errno = error;
        return -1;
    }
    if (const int error =
            faulty_config(path) && (flags & O_PATH) == 0 ? fault("SOLDEK_TEST_FAIL_CONFIG_READ_OPEN") : 0) {
        errno = error;
        return -1;
    }
    if (const int error = (flags & O_DIRECTORY) != 0 ? fault("SOLDEK_TEST_FAIL_FOLDER_OPEN") : 0) {
        errno = error;
        return -1;
    }
    swap_config(path, flags);
    trade_names(path, flags);
    resave_config(real_name, path, flags);
    const bool raced = is_look(flags) && std::strncmp(path, "/proc/", 6) != 0;
    if (raced) {
        begin_look(path);
    }
    static long taken = 0;
    if (const char* count = std::getenv("SOLDEK_TEST_TAKEN_TEMPORARIES");
        count != nullptr && (flags & O_EXCL) != 0 && taken < std::atol(count)) {
        ++taken;
        if (const char* log = std::getenv("SOLDEK_TEST_TAKEN_LOG")) {
            const int out = next<int (*)(const char*, int, ...)>("open")(
                log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (out >= 0) {
                (void)!write(out, path, std::strlen(path));
                (void)!write(out, "\n", 1);
                close(out);
            }
        }
        errno = EEXIST;
        return -1;
    }
    const int file = next<int (*)(const char*, int, ...)>(real_name)(path, flags, mode);
    if (file >= 0 && (flags & O_CREAT) != 0 && (flags & O_EXCL) == 0) {
        rename_at("after-create", path);
    }
    note_open(path, file);
    if (raced) {
        if (file >= 0) {
            look.file = file;
            rename_at("while-looking", path);
        } else {
            if (errno == ENOENT) {
                rename_at("after-nothing", path);
            }
            end_look();
        }
    }
    return file;
}

// Whether a read of the link at path fails (errno is then set): by name,
// the program's own link in /proc, which may be hidden as without /proc;
// through a descriptor of the link, as SOLDEK_TEST_FAIL_LINK_READ asks.
bool failing_link_read(int folder, const char* path)
{
    if (folder != AT_FDCWD) {
        const int error = fault("SOLDEK_TEST_FAIL_LINK_READ");
        if (error != 0) {
            errno = error;
        }
        return error != 0;
    }
    if (!hidden(path)) {
        return false;
    }
    errno = ENOENT;
    return true;
}

} // namespace

extern "C" {

// Both names of the clock: the 32-bit time_t "time" and "__time64", which a
// 32-bit program built with 64-bit time calls instead.
long clock_as_long(long* out) __asm__("time");
long clock_as_long(long* out)
{
    return clock_now<long>(out, "time");
}

std::int64_t clock_as_64(std::int64_t* out) __asm__("__time64");
std::int64_t clock_as_64(std::int64_t* out)
{
    return clock_now<std::int64_t>(out, "__time64");
}

// And both names of the conversion to the local time.
struct tm* local_time_as_long(const long* time, struct tm* out) __asm__("localtime_r");
struct tm* local_time_as_long(const long* time, struct tm* out)
{
    return local_time_of<long>(time, out, "localtime_r");
}

struct tm* local_time_as_64(const std::int64_t* time, struct tm* out) __asm__("__localtime64_r");
struct tm* local_time_as_64(const std::int64_t* time, struct tm* out)
{
    return local_time_of<std::int64_t>(time, out, "__localtime64_r");
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const auto mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    va_end(arguments);
    return open_with("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const auto mode = static_cast<mode_t>(va_arg(arguments, unsigned));
    va_end(arguments);
    return open_with("open64", path, flags, mode);
}

ssize_t read(int file, void* buffer, std::size_t size)
{
    static bool interrupted = false;
    if (on_config(file) && !interrupted && switched_on("SOLDEK_TEST_INTERRUPT_CONFIG_READ")) {
        interrupted = true;
        errno = EINTR;
        return -1;
    }
    if (on_config(file)) {
        if (const int error = fault("SOLDEK_TEST_FAIL_CONFIG_READ")) {
            errno = error;
            return -1;
        }
    }
    const ssize_t count = next<ssize_t (*)(int, void*, std::size_t)>("read")(file, buffer, size);
    if (on_config(file) && count > 0) {
        config_bytes_read += static_cast<unsigned long long>(count);
    }
    return count;
}

int close(int file)
{
    if (file >= 0 && file < 1024) {
        config_descriptor[file] = false;
    }
    const int result = next<int (*)(int)>("close")(file);
    if (file >= 0 && file == look.file) {
        end_look();
    }
    return result;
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

int fflush(std::FILE* stream)
{
    if (stream != nullptr && stream != stdout && stream != stderr) {
        if (const int error = fault("SOLDEK_TEST_FAIL_FLUSH")) {
            errno = error;
            return EOF;
        }
    }
    return next<int (*)(std::FILE*)>("fflush")(stream);
}

std::FILE* fdopen(int file, const char* mode)
{
    if (const int error = fault("SOLDEK_TEST_FAIL_FDOPEN")) {
        errno = error;
        return nullptr;
    }
    return next<std::FILE* (*)(int, const char*)>("fdopen")(file, mode);
}

int fsync(int file)
{
    struct stat status;
    if (fstat(file, &status) == 0) {
        if (const int error =
                fault(S_ISDIR(status.st_mode) ? "SOLDEK_TEST_FAIL_FOLDER_FSYNC" : "SOLDEK_TEST_FAIL_FSYNC")) {
            errno = error;
            return -1;
        }
    }
    return next<int (*)(int)>("fsync")(file);
}

int rename(const char* from, const char* to)
{
    if (const int error = fault("SOLDEK_TEST_FAIL_RENAME")) {
        errno = error;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

// A link's text, read by name (the program's own, in /proc, which may be
// hidden) or through a descriptor of the link (which may fail); also in its
// fortified form.
ssize_t readlinkat(int folder, const char* path, char* buffer, std::size_t size)
{
    return failing_link_read(folder, path) ? -1
                                           : next<ssize_t (*)(int, const char*, char*, std::size_t)>(
                                                 "readlinkat")(folder, path, buffer, size);
}

ssize_t __readlinkat_chk(int folder, const char* path, char* buffer, std::size_t size,
                         std::size_t buffer_size)
{
    return failing_link_read(folder, path)
               ? -1
               : next<ssize_t (*)(int, const char*, char*, std::size_t, std::size_t)>("__readlinkat_chk")(
                     folder, path, buffer, size, buffer_size);
}

unsigned long getauxval(unsigned long type)
{
    const char* runner = std::getenv("SOLDEK_TEST_RUNNER");
    if (type == AT_EUID && runner != nullptr) {
        return std::strtoul(runner, nullptr, 10);
    }
    return next<unsigned long (*)(unsigned long)>("getauxval")(type);
}
}
