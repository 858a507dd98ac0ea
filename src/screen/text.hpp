// The byte strings of the program: NUL-terminated, in code page 437. These
// few helpers are written out rather than taken from the C library, whose
// string functions would each be one more symbol for the loader to bind at
// every start, for strings of a few dozen bytes.
#pragma once

#include <cstddef>

// The length of text in bytes, without its NUL.
constexpr std::size_t text_length(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

constexpr bool texts_equal(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// a-z to A-Z; every other byte as it is.
constexpr char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Where text goes on after prefix, or null when it does not start with it;
// with ignore_case, a-z in text stand for the A-Z of an upper-case prefix.
constexpr const char* after_prefix(const char* text, const char* prefix, bool ignore_case = false)
{
    for (; *prefix != '\0'; ++prefix, ++text) {
        if (*text != *prefix && (!ignore_case || ascii_upper(*text) != *prefix)) {
            return nullptr;
        }
    }
    return text;
}

// Copies text without its NUL to end, a char or unsigned char buffer with
// room for it; returns the new end.
template <typename Byte> constexpr Byte* append_text(Byte* end, const char* text)
{
    for (; *text != '\0'; ++text) {
        *end++ = static_cast<Byte>(*text);
    }
    return end;
}

// number in decimal, as "%*d" writes it: right-aligned in at least width
// characters (at most 4, as the page's years need). A real date's numbers
// (years 0 to 10000 beside the months drawn, days and counts) are never
// negative; the fuzzer's made-up month 0 gives a day of the year below 1.
inline char* append_number(char* end, int number, int width)
{
    char digits[12];
    int count = 0;
    const bool negative = number < 0;
    unsigned value = negative ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        digits[count++] = '-';
    }
    for (int pad = width - count; pad > 0; --pad) {
        *end++ = ' ';
    }
    while (count > 0) {
        *end++ = digits[--count];
    }
    return end;
}
