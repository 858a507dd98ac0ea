// Replacing the output file on Windows (see replace.hpp), through the wide
// API: the temporary file is created new beside the target, flushed to the
// disk, closed, and moved over the target with MoveFileExW, which waits
// until the move is on the disk. A link is followed to its final target
// with GetFinalPathNameByHandleW. The new file takes the permissions the
// folder gives its files; Windows keeps no permission bits to carry over.
#include "app/replace.hpp"

#include "app/platform.hpp"
#include "app/standard_output.hpp"
#include "app/wide_path-win32.hpp"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace {

struct Replacement {
    const char* named; // the file as the caller named it, for messages
    wchar_t named_wide[wide_path_capacity];
    wchar_t target[wide_path_capacity];    // the file replaced, links followed
    wchar_t temporary[wide_path_capacity]; // the new page, in the target's folder
    HANDLE handle;
    PageStreamBuffer buffer;
};

Replacement replacement;

bool refuse(const char* problem, int error)
{
    report_failure(replacement.named, problem, error);
    return false;
}

// The length of path's folder, its last separator included: where the
// name of the file in it starts.
std::size_t folder_length(const wchar_t* path)
{
    std::size_t folder = 0;
    for (std::size_t i = 0; path[i] != L'\0'; ++i) {
        if (is_separator(path[i])) {
            folder = i + 1;
        }
    }
    return folder;
}

// The target: the file the named one leads to, for a file that is there;
// the name as it is for a new one.
bool find_target(const wchar_t* named)
{
    const HANDLE existing = CreateFileW(named, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing folder shows when the temporary file cannot be made.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            return refuse("cannot replace it", errno_of(error));
        }
        append_wide(replacement.target, named);
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool folder = GetFileInformationByHandle(existing, &information) != 0 &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool disk = GetFileType(existing) == FILE_TYPE_DISK;
    constexpr DWORD capacity = wide_path_capacity;
    const DWORD length =
        GetFinalPathNameByHandleW(existing, replacement.target, capacity, FILE_NAME_NORMALIZED);
    CloseHandle(existing);
    if (folder) {
        return refuse("cannot replace it", EISDIR);
    }
    if (!disk) {
        return refuse("cannot replace it, as it is not a regular file", 0);
    }
    if (length == 0 || length >= capacity) {
        append_wide(replacement.target, named);
    }
    return true;
}

// Creates the temporary file beside the target, named ".<name>.<six
// letters>", only ever anew; beside a name too close to the longest a
// folder's entry may be (255 units) for that, ".soldek.<six letters>".
bool create_temporary()
{
    const std::size_t length = wide_length(replacement.target);
    const std::size_t folder = folder_length(replacement.target);
    if (length + 9 >= wide_path_capacity) {
        return refuse("cannot create a temporary file beside it", ENAMETOOLONG);
    }
    constexpr std::size_t longest_entry = 255;
    const bool short_stem = length - folder + 8 > longest_entry;
    const wchar_t* const stem = short_stem ? L"soldek" : replacement.target + folder;
    std::uint64_t letters = GetTickCount64() * 2654435761U ^ GetCurrentProcessId();
    wchar_t* name_end = replacement.temporary;
    for (std::size_t i = 0; i < folder; ++i) {
        *name_end++ = replacement.target[i];
    }
    *name_end++ = L'.';
    name_end = append_wide(name_end, stem);
    *name_end++ = L'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t* end = name_end;
        end = add_temporary_letters(end, letters, attempt);
        *end = L'\0';
        replacement.handle = CreateFileW(replacement.temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (replacement.handle != INVALID_HANDLE_VALUE) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return refuse("cannot create a temporary file beside it", errno_of(error));
        }
    }
    return refuse("cannot create a temporary file beside it", EEXIST);
}

// Whether the last part of a whole path names a stream of a file,
// "CAL.ANS:x" (or a volume, "\\?\C:"): no file to replace. A new file's
// stream could not be renamed over it, and its temporary file, a stream too,
// would make a file ".CAL.ANS" that stays behind.
bool names_a_stream(const wchar_t* whole)
{
    for (const wchar_t* unit = whole + folder_length(whole); *unit != L'\0'; ++unit) {
        if (*unit == L':') {
            return true;
        }
    }
    return false;
}

} // namespace

std::FILE* begin_replacement(const char* path)
{
    replacement.named = path;
    const wchar_t* named = wide_path(path, replacement.named_wide);
    if (named == nullptr || names_a_stream(named)) {
        refuse("cannot replace it", EINVAL);
        return nullptr;
    }
    if (!find_target(named) || !create_temporary()) {
        return nullptr;
    }
    const int file = _open_osfhandle(reinterpret_cast<intptr_t>(replacement.handle), _O_WRONLY | _O_BINARY);
    std::FILE* const stream = file >= 0 ? _fdopen(file, "wb") : nullptr;
    if (stream == nullptr) {
        refuse("cannot write the page", errno);
        if (file >= 0) {
            _close(file);
        } else {
            CloseHandle(replacement.handle);
        }
        DeleteFileW(replacement.temporary);
        return nullptr;
    }
    prepare_output(stream, replacement.buffer);
    return stream;
}

bool finish_replacement(std::FILE* stream)
{
    int error = flush_error(stream);
    const char* problem = error != 0 ? "cannot write the page" : nullptr;
    if (problem == nullptr && FlushFileBuffers(replacement.handle) == 0) {
        error = errno_of(GetLastError());
        problem = "cannot flush the page to the disk";
    }
    if (const int closing = close_error(stream); closing != 0 && problem == nullptr) {
        error = closing;
        problem = "cannot write the page";
    }
    if (problem == nullptr && MoveFileExW(replacement.temporary, replacement.target,
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = errno_of(GetLastError());
        problem = "cannot rename the new page over it";
    }
    if (problem != nullptr) {
        DeleteFileW(replacement.temporary);
        return refuse(problem, error);
    }
    return true;
}
