// Each writer puts the whole file together in a buffer of its own and hands
// it to the buffered stream in one call: a page is a few kilobytes, and the
// stream then makes a single write of it. The helpers take and return the
// end of what the buffer holds so far.
#pragma once

#include "screen/image.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

// The row helpers below use SSE2 where the processor has it (every x86-64
// does); the plain loops beside them serve elsewhere, and in the build
// configured with SOLDEK_PORTABLE, whose test run keeps them right.
#if defined(__SSE2__) && !defined(SOLDEK_PORTABLE)
#define SOLDEK_SSE2 1
#include <emmintrin.h>
#else
#define SOLDEK_SSE2 0
#endif

// The largest page any writer makes: 25 ANSI rows of 80 cells, each cell
// with the longest colour sequence ("\x1B[1;5;37;47m", 12 bytes) before it,
// come to under 27 kilobytes.
inline constexpr std::size_t page_capacity = 32768;

inline unsigned char* add_string(unsigned char* end, const char* text)
{
    for (; *text != '\0'; ++text) {
        *end++ = static_cast<unsigned char>(*text);
    }
    return end;
}

// Every line end of the output is CR LF, on every platform.
inline unsigned char* add_line_end(unsigned char* end)
{
    *end++ = '\r';
    *end++ = '\n';
    return end;
}

// Every byte of the program's output goes through here: the one stdio call
// the run makes for its output. (A single-threaded program needs no lock.)
inline void send_bytes(const void* begin, std::size_t length, std::FILE* out)
{
#if defined(__GLIBC__)
    fwrite_unlocked(begin, 1, length, out);
#else
    std::fwrite(begin, 1, length, out);
#endif
}

inline void send_page(const unsigned char* begin, const unsigned char* end, std::FILE* out)
{
    send_bytes(begin, static_cast<std::size_t>(end - begin), out);
}

// A text whose length the compiler knows, without its terminating NUL.
template <std::size_t size> void send_text(const char (&text)[size], std::FILE* out)
{
    send_bytes(text, size - 1, out);
}

// One image row taken apart into its characters and its attributes, so that
// runs of one colour can be found in the one and copied from the other in
// whole chunks. Both have a chunk's worth of room past the row; keep the
// RowBytes in static storage, so that room stays zero.
inline constexpr int copy_chunk = 16;

struct RowBytes {
    unsigned char characters[screen_columns + copy_chunk];
    unsigned char attributes[screen_columns + copy_chunk];
};

inline void split_row(const Cell (&row)[screen_columns], RowBytes& bytes)
{
#if SOLDEK_SSE2
    // Sixteen cells at a time: the even bytes are the characters, the odd
    // ones the attributes.
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    static_assert(sizeof(Cell) == 2 && screen_columns % 16 == 0, "rows split sixteen cells at a time");
    for (int c = 0; c < screen_columns; c += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[c]));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&row[c + 8]));
        const __m128i characters =
            _mm_packus_epi16(_mm_and_si128(first, low_bytes), _mm_and_si128(second, low_bytes));
        const __m128i attributes = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.characters + c), characters);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.attributes + c), attributes);
    }
#else
    for (int c = 0; c < screen_columns; ++c) {
        bytes.characters[c] = row[c].character;
        bytes.attributes[c] = row[c].attribute;
    }
#endif
}

// Copies count bytes from from; may read and write up to copy_chunk - 1
// bytes beyond them, which both buffers have room for.
inline unsigned char* add_run(unsigned char* end, const unsigned char* from, int count)
{
    for (int i = 0; i < count; i += copy_chunk) {
#if SOLDEK_SSE2
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#else
        std::memcpy(end + i, from + i, copy_chunk);
#endif
    }
    return end + count;
}

// The end of the run of equal attributes that starts at first, up to limit.
inline int run_end(const RowBytes& bytes, int first, int limit)
{
    const unsigned char attribute = bytes.attributes[first];
    int next = first + 1;
#if SOLDEK_SSE2
    // Sixteen attributes at a time; the first that differs ends the run.
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(attribute));
    while (next < limit) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.attributes + next));
        const auto differ =
            static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))) & 0xFFFFU;
        if (differ != 0) {
            next += __builtin_ctz(differ);
            return next < limit ? next : limit;
        }
        next += copy_chunk;
    }
    return limit;
#else
    while (next < limit && bytes.attributes[next] == attribute) {
        ++next;
    }
    return next;
#endif
}
