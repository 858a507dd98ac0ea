// Paths on Windows: UTF-8 inside the program, UTF-16 to the system; and
// the system's errors told as the C library's, for the messages.
#pragma once

#include <cstddef>

// The longest path Windows has, in UTF-16 units, with room for a prefix.
inline constexpr std::size_t wide_path_capacity = 32768 + 8;

// The UTF-16 units of text before its NUL.
inline std::size_t wide_length(const wchar_t* text)
{
    std::size_t length = 0;
    while (text[length] != L'\0') {
        ++length;
    }
    return length;
}

// text with its NUL at to; returns where the NUL went, for what follows.
inline wchar_t* append_wide(wchar_t* to, const wchar_t* text)
{
    while ((*to = *text++) != L'\0') {
        ++to;
    }
    return to;
}

// Windows reads '/' in a path as '\'.
constexpr bool is_separator(wchar_t unit)
{
    return unit == L'\\' || unit == L'/';
}

// path in UTF-16 into buffer, made whole as the system makes a path without
// a prefix (from the current folder for a relative one, "." and ".."
// resolved, '/' read as '\', a trailing dot dropped) and given the prefix
// that lifts the old limit of 260 characters: "\\?\C:\..." for a drive path,
// "\\?\UNC\server\..." for a network one. A device's name in a folder
// (C:\BBS\NUL) becomes the device, "\\.\NUL", without the prefix. A path that
// already has a prefix ("\\?\", "\\.\", or either spelt with '/') is left
// as it is. Null when path is not UTF-8 or cannot be made whole.
const wchar_t* wide_path(const char* path, wchar_t (&buffer)[wide_path_capacity]);

// The errno of a Windows error code (GetLastError), EIO for one without a
// near match.
int errno_of(unsigned long error);
