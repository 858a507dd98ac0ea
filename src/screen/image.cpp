#include "screen/image.hpp"

std::uint8_t attribute_override = 0;
ScreenImage* current_image = nullptr;

void put_text(ScreenImage& image, std::int16_t column, std::int16_t row, const char* text)
{
    Cell* const cells = &image.cells[0][0];
    constexpr long cell_count = long{screen_rows} * screen_columns;
    long index = long{row} * screen_columns + column;
    for (const char* p = text; *p != '\0' && *p != '\r' && *p != '\n'; ++p, ++index) {
        if (index >= cell_count) {
            return;
        }
        if (index < 0) {
            continue;
        }
        Cell& cell = cells[index];
        cell.character = static_cast<std::uint8_t>(*p);
        if (attribute_override != 0) {
            cell.attribute = attribute_override;
        }
    }
}
