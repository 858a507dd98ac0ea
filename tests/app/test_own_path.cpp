// How the program finds its own file, and so its configuration file: through
// the system's link, or without it from argument zero as the shell does.
#include "app/own_path.hpp"
#include "support/capture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Fixture {
    std::string root;
    std::string program; // an executable file named soldek
};

// root/plain/soldek (not executable), root/bin/soldek (executable),
// root/other/ (empty).
Fixture make_folders()
{
    Fixture f;
    f.root = make_temp_dir();
    for (const char* dir : {"/plain", "/bin", "/other"}) {
        mkdir((f.root + dir).c_str(), 0755);
    }
    write_file(f.root + "/plain/soldek", "not a program");
    write_file(f.root + "/bin/soldek", "#!/bin/sh\n");
    chmod((f.root + "/bin/soldek").c_str(), 0755);
    f.program = f.root + "/bin/soldek";
    return f;
}

// What the program takes for its own file: the link's target, or without
// the link, what argument zero and the search path give.
std::string found(const char* link, const char* argument_zero, const char* search_path)
{
    static char buffer[path_capacity];
    const char* path = own_path_from_link(link, buffer);
    if (path == nullptr) {
        path = own_path_from_command(argument_zero, search_path, buffer);
    }
    return path != nullptr ? path : "<none>";
}

TEST(OwnPath, WithoutTheSystemsLinkABareNameIsLookedUpAsTheShellDoes)
{
    const Fixture f = make_folders();
    const std::string no_link = f.root + "/no-such-link";
    struct Case {
        const char* what;
        std::string search_path;
        std::string want;
    };
    const Case cases[] = {
        {"the first folder that holds it", f.root + "/other:" + f.root + "/bin", f.program},
        {"a file that is not executable is passed over", f.root + "/plain:" + f.root + "/bin", f.program},
        {"a folder that does not exist is passed over", f.root + "/gone:" + f.root + "/bin", f.program},
        {"found in no folder: no path at all", f.root + "/other:" + f.root + "/plain", "<none>"},
        {"an empty entry is the working directory", f.root + "/other::", f.program},
        {"an empty search path is the working directory", "", f.program},
    };
    char saved[path_capacity];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir((f.root + "/bin").c_str()), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(found(no_link.c_str(), "soldek", c.search_path.c_str()), c.want) << c.what;
    }
    // Not from the working directory when the search path leaves it out.
    EXPECT_EQ(found(no_link.c_str(), "soldek", (f.root + "/other").c_str()), "<none>");
    ASSERT_EQ(chdir(saved), 0);
}

TEST(OwnPath, WithoutTheSystemsLinkAPathIsResolvedAndNoArgumentGivesNothing)
{
    const Fixture f = make_folders();
    const std::string no_link = f.root + "/no-such-link";
    EXPECT_EQ(found(no_link.c_str(), (f.root + "/other/../bin/soldek").c_str(), "/nonexistent"), f.program);
    EXPECT_EQ(found(no_link.c_str(), nullptr, "/nonexistent"), "<none>");
    EXPECT_EQ(found(no_link.c_str(), "", f.root.c_str()), "<none>");
    // The default search path (/bin:/usr/bin) finds sh when PATH is unset.
    EXPECT_NE(found(no_link.c_str(), "sh", nullptr), "<none>");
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
    };
    for (const Case& c : cases) {
        if (c.create_target) {
            write_file(c.target, "");
        }
        const std::string link = make_temp_dir() + "/exe";
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        EXPECT_EQ(found(link.c_str(), "ignored", nullptr), c.want) << c.what;
    }
}

TEST(OwnPath, TheSystemsLinkComesFirst)
{
    const Fixture f = make_folders();
    const std::string link = f.root + "/exe";
    ASSERT_EQ(symlink(f.program.c_str(), link.c_str()), 0);
    EXPECT_EQ(found(link.c_str(), "/somewhere/else", nullptr), f.program);
}

} // namespace
