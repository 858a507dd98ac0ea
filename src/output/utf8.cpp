#include "output/utf8.hpp"

#include "output/page_buffer.hpp"
#include "output/row_scan.hpp"
#include "output/rows.hpp"

#include <cstring>

namespace {

// The Unicode character of each code page 437 byte from 0x80 up, as iconv
// maps them; bytes below 0x80 are ASCII and stay as they are.
//   _0      _1      _2      _3      _4      _5      _6      _7      _8      _9      _A      _B      _C _D _E
//   _F
constexpr char32_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 8_
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 9_
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A_
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B_
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C_
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D_
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E_
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F_
};

// Each character's UTF-8 bytes in a slot of four copied in one move; the
// slot's last byte holds the length.
struct Utf8Glyph {
    unsigned char bytes[4];
};

constexpr Utf8Glyph encode(char32_t code)
{
    if (code < 0x800) {
        return {{static_cast<unsigned char>(0xC0 | code >> 6),
                 static_cast<unsigned char>(0x80 | (code & 0x3F)), 0, 2}};
    }
    return {{static_cast<unsigned char>(0xE0 | code >> 12),
             static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F)),
             static_cast<unsigned char>(0x80 | (code & 0x3F)), 3}};
}

struct GlyphTable {
    Utf8Glyph of[128];
};

constexpr GlyphTable encode_all()
{
    GlyphTable table{};
    for (int i = 0; i < 128; ++i) {
        table.of[i] = encode(cp437_high[i]);
    }
    return table;
}

constexpr GlyphTable utf8_glyphs = encode_all();

unsigned char cp437_page[page_capacity + page_slack];
unsigned char utf8_page[page_capacity + page_slack];

} // namespace

unsigned char* convert_to_utf8(const unsigned char* in, const unsigned char* end, unsigned char* out)
{
    while (in < end) {
        // Runs of ASCII other than CR go across sixteen bytes at a time.
        const int plain = row_scan::copy_plain_prefix(out, in);
        in += plain;
        out += plain;
        while (in < end && (*in >= 0x80 || *in == '\r')) {
            const unsigned char byte = *in++;
            if (byte == '\r') {
                if (in == end || *in != '\n') {
                    *out++ = byte;
                }
                continue; // CR LF becomes LF
            }
            const Utf8Glyph& glyph = utf8_glyphs.of[byte - 0x80];
            std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
            out += glyph.bytes[3];
        }
    }
    // The last sixteen-byte step may have gone past the end.
    return out - (in - end);
}

void write_utf8(const ScreenImage& image, std::int16_t rows, std::int16_t columns, std::FILE* out)
{
    unsigned char* const end = plain_output != 0 ? add_plain_rows(cp437_page, image, rows, columns)
                                                 : add_ansi_rows(cp437_page, image, rows, columns, false);
    send_page(utf8_page, convert_to_utf8(cp437_page, end, utf8_page), out);
}
