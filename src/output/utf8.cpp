#include "output/utf8.hpp"

#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "output/rows.hpp"

namespace {

// The Unicode character of each code page 437 byte from 0x80 up, as iconv
// maps them; the bytes below 0x80 are ASCII and stay as they are.
// clang-format off
constexpr char32_t cp437_high[128] = {
//  _0 / _8 _1 / _9 _2 / _A _3 / _B _4 / _C _5 / _D _6 / _E _7 / _F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8-FF
};
// clang-format on

constexpr Utf8Glyph encode(char32_t code)
{
    Utf8Glyph glyph{};
    if (code < 0x800) {
        glyph.bytes[0] = static_cast<unsigned char>(0xC0 | code >> 6);
        glyph.bytes[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        glyph.bytes[3] = 2;
    } else {
        glyph.bytes[0] = static_cast<unsigned char>(0xE0 | code >> 12);
        glyph.bytes[1] = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
        glyph.bytes[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        glyph.bytes[3] = 3;
    }
    for (int i = 0; i < 48; ++i) {
        glyph.repeated[i] = glyph.bytes[i % glyph.bytes[3]];
    }
    return glyph;
}

constexpr Utf8GlyphTable encode_all()
{
    Utf8GlyphTable table{};
    for (int i = 0; i < 128; ++i) {
        table.of[i] = encode(cp437_high[i]);
    }
    return table;
}

unsigned char page[page_capacity + page_slack];

} // namespace

constexpr Utf8GlyphTable utf8_glyphs = encode_all();

void write_utf8(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    send_page(page, add_rows(page, image, rows, columns, RowsFor::utf8_terminal), out);
}
