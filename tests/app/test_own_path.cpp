// How the program finds its own file, and so its configuration file: through
// the system's link, or without /proc from the path it was started by.
#include "app/own_path-posix.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fixture {
    std::string root;
    std::string program; // root/bin/soldek
};

Fixture make_folders()
{
    Fixture f;
    f.root = make_temp_dir();
    mkdir((f.root + "/bin").c_str(), 0755);
    mkdir((f.root + "/links").c_str(), 0755);
    f.program = f.root + "/bin/soldek";
    write_file(f.program, "#!/bin/sh\n");
    chmod(f.program.c_str(), 0755);
    return f;
}

std::string or_none(const char* path)
{
    return path != nullptr ? path : "<none>";
}

TEST(OwnPath, TheLinkOfAProgramReplacedWhileItRunsLosesItsMark)
{
    const Fixture f = make_folders();
    struct Case {
        const char* what;
        std::string target;
        bool create_target; // a file that really has that name
        std::string want;
    };
    const Case cases[] = {
        {"a replaced program", f.program + " (deleted)", false, f.program},
        {"a program whose name ends so", f.root + "/bin/odd (deleted)", true, f.root + "/bin/odd (deleted)"},
        {"an ordinary program", f.program, false, f.program},
        {"a name shorter than the mark", "/x", false, "/x"},
        // Gone between the link's reading and the look at it, as when a
        // package upgrade replaces it at that moment: the name is kept whole.
        {"a missing program without the mark", f.root + "/bin/gone", false, f.root + "/bin/gone"},
    };
    for (const Case& c : cases) {
        if (c.create_target) {
            write_file(c.target, "");
        }
        const std::string link = make_temp_dir() + "/exe";
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        static char buffer[path_capacity];
        EXPECT_EQ(or_none(own_path_from_link(link.c_str(), buffer)), c.want) << c.what;
    }
    // No link gives no path, whatever the buffer held before.
    static char buffer[path_capacity];
    const std::string link = make_temp_dir() + "/exe";
    ASSERT_EQ(symlink(f.program.c_str(), link.c_str()), 0);
    ASSERT_NE(own_path_from_link(link.c_str(), buffer), nullptr);
    EXPECT_EQ(own_path_from_link((f.root + "/no-such-link").c_str(), buffer), nullptr);
}

TEST(OwnPath, WithoutProcThePathItWasStartedByIsResolvedOrNothingIsTaken)
{
    const Fixture f = make_folders();
    ASSERT_EQ(symlink("../bin/soldek", (f.root + "/links/cal").c_str()), 0);
    const InFolder in_links(f.root + "/links");
    ASSERT_TRUE(in_links.entered());
    struct Case {
        const char* what;
        const char* started_as;
        std::string want;
    };
    const Case cases[] = {
        {"a full path", f.program.c_str(), f.program},
        {"a path with dots", "../bin/../bin/soldek", f.program},
        {"a link, to the file it names", "cal", f.program},
        {"a name that names no file here", "./soldek", "<none>"},
        {"nothing", "", "<none>"},
        {"no path at all", nullptr, "<none>"},
    };
    for (const Case& c : cases) {
        static char buffer[path_capacity];
        EXPECT_EQ(or_none(own_path_from_start(c.started_as, buffer)), c.want) << c.what;
    }
}

} // namespace
