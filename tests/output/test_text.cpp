#include "output/rows.hpp"
#include "screen/templates.hpp"
#include "support/capture.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

namespace {

// The writer's switch to TEXT is a global; each test leaves it as it was.
class TextMode : public FreshProgramState {};

TEST_F(TextMode, TwentyLinesOfSeventyNineBytesOnAnyDate)
{
    const LocalDate dates[] = {{1970, 1, 1}, {1994, 12, 21}, {2000, 2, 29}, {2038, 1, 19}, {9999, 12, 31}};
    for (const LocalDate& date : dates) {
        const std::string page = render_page("TEXT", date);
        ASSERT_EQ(page.size(), 1620U) << date.year;
        const auto lines = split_lines(page);
        ASSERT_EQ(lines.size(), 20U);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), 79U);
            EXPECT_EQ(line.find_first_of("\x1B\r\n"), std::string::npos);
        }
    }
}

TEST_F(TextMode, ZeroRowsWriteNothing)
{
    plain_output = 1;
    EXPECT_EQ(captured([](std::FILE* out) { write_rows(plain_template, 0, 79, out); }), "");
}

TEST_F(TextMode, NarrowerRectanglesEndEachLineAtTheirLastColumn)
{
    plain_output = 1;
    const std::string page = captured([](std::FILE* out) { write_rows(plain_template, 3, 5, out); });
    EXPECT_EQ(page, "     \r\n     \r\n     \r\n");
    const std::string wide = captured([](std::FILE* out) { write_rows(plain_template, 25, 80, out); });
    ASSERT_EQ(wide.size(), 25U * 82U);
    EXPECT_EQ(split_lines(wide)[3], text_at(plain_template_original, 0, 3, 80));
}

} // namespace
