// Whether the environment asks the UTF8 page to go without colour: NO_COLOR
// set and not empty (no-color.org), the first of the name as the system
// reads it.
#include "app/run.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where the system's names ignore case (Windows), no_color is NO_COLOR; the
// rest of the rule is the same both ways.
TEST(NoColor, ItsNameIgnoresCaseOnlyWhereTheSystemsNamesDo)
{
    struct Case {
        std::vector<const char*> environment;
        bool declined_with_case;
        bool declined_ignoring_case;
    };
    const Case cases[] = {
        {{"NO_COLOR=1"}, true, true},
        {{"no_color=1"}, false, true},
        {{"No_Color=yes"}, false, true},
        {{"no_color="}, false, false},
        {{"no_color=", "NO_COLOR=1"}, true, false}, // the first of the name, as the system reads it
        {{"no_colour=1", "NO_COLORS=1", "NO@COLOR=1", "no_colo"}, false, false},
        {{"HOME=/x", "PATH=/bin"}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> environment = c.environment;
        environment.push_back(nullptr);
        EXPECT_EQ(colour_declined(environment.data(), false), c.declined_with_case) << c.environment.front();
        EXPECT_EQ(colour_declined(environment.data(), true), c.declined_ignoring_case)
            << c.environment.front();
    }
    EXPECT_FALSE(colour_declined(nullptr, true));
}

} // namespace
