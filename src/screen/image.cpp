#include "screen/image.hpp"

std::uint8_t attribute_override = 0;
ScreenImage* current_image = nullptr;

namespace {

// NUL, LF and CR end the text.
bool ends_text(unsigned char byte)
{
    constexpr unsigned terminators = 1U << '\0' | 1U << '\n' | 1U << '\r';
    return byte <= '\r' && ((terminators >> byte) & 1U) != 0;
}

} // namespace

void put_text(ScreenImage& image, std::int16_t column, std::int16_t row, const char* text)
{
    Cell* const cells = &image.cells[0][0];
    constexpr long cell_count = long{screen_rows} * screen_columns;
    const std::uint8_t attribute = attribute_override;
    long index = long{row} * screen_columns + column;
    // Most texts are the two characters of a day number, well inside the
    // image, with no attribute to set: placed at once.
    const auto first = static_cast<unsigned char>(text[0]);
    if (attribute == 0 && index >= 0 && index + 2 <= cell_count && !ends_text(first)) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (!ends_text(second) && text[2] == '\0') {
            cells[index].character = first;
            cells[index + 1].character = second;
            return;
        }
    }
    for (auto byte = static_cast<unsigned char>(*text); !ends_text(byte);
         byte = static_cast<unsigned char>(*++text), ++index) {
        // Cells before the image are skipped, the first one past it ends the text.
        if (static_cast<unsigned long>(index) >= static_cast<unsigned long>(cell_count)) {
            if (index >= 0) {
                return;
            }
            continue;
        }
        Cell& cell = cells[index];
        cell.character = byte;
        if (attribute != 0) {
            cell.attribute = attribute;
        }
    }
}
