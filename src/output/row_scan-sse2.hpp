// The row scans with SSE2, sixteen bytes at a time (see row_scan.hpp).
#pragma once

#include <cstddef>
#include <emmintrin.h>

namespace sse2_scan {

static_assert(sizeof(Cell) == 2 && screen_columns == 80,
              "rows are read sixteen cells at a time, in five steps");

inline __m128i load(const void* from)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}

inline void store(void* to, __m128i bytes)
{
    _mm_storeu_si128(static_cast<__m128i*>(to), bytes);
}

// Sixteen cells at a time: the even bytes are the characters, the odd ones
// the attributes.
inline void split_row(const Cell (&row)[screen_columns], RowBytes& bytes)
{
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    for (int c = 0; c < screen_columns; c += 16) {
        const __m128i first = load(&row[c]);
        const __m128i second = load(&row[c + 8]);
        store(bytes.characters + c,
              _mm_packus_epi16(_mm_and_si128(first, low_bytes), _mm_and_si128(second, low_bytes)));
        store(bytes.attributes + c, _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8)));
    }
}

inline void copy_characters(const Cell (&row)[screen_columns], unsigned char* out)
{
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    for (int c = 0; c < screen_columns; c += 16) {
        store(out + c, _mm_packus_epi16(_mm_and_si128(load(&row[c]), low_bytes),
                                        _mm_and_si128(load(&row[c + 8]), low_bytes)));
    }
}

// The five masks of sixteen columns each, as one set of the row.
inline ColumnSet from_chunks(const std::uint64_t (&masks)[5])
{
    return {masks[0] | masks[1] << 16 | masks[2] << 32 | masks[3] << 48, masks[4]};
}

// Sixteen bytes at a time, each against the one before it.
// Inlined into the writers' loop over the rows.
[[gnu::always_inline]] inline ColumnSet changes(const unsigned char* row)
{
    std::uint64_t differ[5];
    for (int chunk = 0; chunk < 5; ++chunk) {
        const unsigned char* const from = row + 16 * static_cast<std::ptrdiff_t>(chunk);
        const __m128i bytes = load(from);
        const __m128i before = chunk == 0 ? _mm_slli_si128(bytes, 1) : load(from - 1);
        differ[chunk] = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, before))) & 0xFFFFU;
    }
    differ[0] |= 1U; // a run starts at column 0
    return from_chunks(differ);
}

// The high bit of each byte, sixteen at a time.
[[gnu::always_inline]] inline ColumnSet beyond_ascii(const unsigned char* row)
{
    std::uint64_t high[5];
    for (int chunk = 0; chunk < 5; ++chunk) {
        high[chunk] =
            static_cast<unsigned>(_mm_movemask_epi8(load(row + 16 * static_cast<std::ptrdiff_t>(chunk))));
    }
    return from_chunks(high);
}

// The bytes that are 0x00, sixteen at a time.
inline ColumnSet zero_bytes(const unsigned char* row)
{
    std::uint64_t zero[5];
    for (int chunk = 0; chunk < 5; ++chunk) {
        const __m128i bytes = load(row + 16 * static_cast<std::ptrdiff_t>(chunk));
        zero[chunk] = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    }
    return from_chunks(zero);
}

// Sixteen cells at a time from the right.
inline int last_non_blank(const RowBytes& bytes)
{
    const __m128i no_background = _mm_set1_epi8(static_cast<char>(0xF0));
    for (int start = screen_columns - copy_chunk; start >= 0; start -= copy_chunk) {
        const __m128i glyphs = load(bytes.characters + start);
        const __m128i empty = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(glyphs, _mm_setzero_si128()),
                                                        _mm_cmpeq_epi8(glyphs, _mm_set1_epi8(0x20))),
                                           _mm_cmpeq_epi8(glyphs, _mm_set1_epi8(static_cast<char>(0xFF))));
        const __m128i plain =
            _mm_cmpeq_epi8(_mm_and_si128(load(bytes.attributes + start), no_background), _mm_setzero_si128());
        const auto shown = static_cast<unsigned>(~_mm_movemask_epi8(_mm_and_si128(empty, plain))) & 0xFFFFU;
        if (shown != 0) {
            return start + 31 - __builtin_clz(shown);
        }
    }
    return -1;
}

inline unsigned char* copy_run(unsigned char* end, const unsigned char* from, int count)
{
    for (int i = 0; i < count; i += copy_chunk) {
        store(end + i, load(from + i));
    }
    return end + count;
}

} // namespace sse2_scan
