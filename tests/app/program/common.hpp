// What the tests of the real program share: a two-line header file and how
// to recognise it on a TEXT page, the usage's first line, the day most runs
// draw, and how root runs the program as another user.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

inline const std::string usage_start = "\r\nUsage: SOLDEK MODE > filename\r\n";

inline const std::string header = "Black Cat BBS\r\nWelcome, caller\r\n";
inline const std::string header_printf = "Black Cat BBS\\r\\nWelcome, caller\\r\\n";

// TEXT rows 0 and 1: "Black Cat BBS" from column 33, the greeting from 32.
inline bool shows_header(const std::string& page)
{
    return page.substr(0, 79) == std::string(33, ' ') + "Black Cat BBS" + std::string(33, ' ') &&
           page.substr(81, 79) == std::string(32, ' ') + "Welcome, caller" + std::string(32, ' ');
}

// Rows 0 and 1 of a TEXT page as the template has them.
inline bool shows_no_header(const std::string& page)
{
    return page.size() == 1620 &&
           page.substr(0, 162) == std::string(79, ' ') + "\r\n" + std::string(79, ' ') + "\r\n";
}

inline bool shows_wrong_file(const std::string& page)
{
    return page.find("Wrong file") != std::string::npos;
}

// The arguments of a run on the day of the reference pages.
inline const std::string on_a_date = " --date 1994-12-21";

// The start of a command in a mount namespace of its own: root makes one
// directly, anyone else inside a user namespace of their own.
inline std::string unshare_mount()
{
    return geteuid() == 0 ? "unshare -m" : "unshare -rm";
}

// Why there is no such namespace, when there is none.
inline const std::string no_user_namespace =
    "a user namespace is refused: a chroot, or a container that forbids them";

// The start of a command that runs as nobody when the tests run as root,
// whom no permission stops; nothing for anyone else.
inline std::string as_nobody_when_root()
{
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// Whether the tests run in a user namespace of their own (a rootless
// container, "unshare -r"): the map of user ids is not the system's own.
inline bool in_a_user_namespace()
{
    unsigned long inside = 1;
    unsigned long outside = 1;
    unsigned long count = 0;
    std::FILE* file = std::fopen("/proc/self/uid_map", "r");
    if (file == nullptr) {
        return false;
    }
    const bool read = std::fscanf(file, "%lu %lu %lu", &inside, &outside, &count) == 3;
    std::fclose(file);
    return read && !(inside == 0 && outside == 0 && count == 4294967295UL);
}

// Why a test that gives files to another user or runs as one skips, where
// root cannot do either.
inline const std::string no_other_user =
    "root here cannot give a file to another user or act as one (a user namespace that maps none)";

// Why root cannot run the program as nobody or give nobody a file, when it
// cannot: in a user namespace that maps no user but root.
inline std::string root_cannot_be_nobody()
{
    if (geteuid() != 0 || !in_a_user_namespace() ||
        std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0) {
        return "";
    }
    return no_other_user;
}
