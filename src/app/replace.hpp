// Replacing the output file the way careful tools do, so that a caller of
// the board reads either yesterday's screen or today's, never an empty or
// a partial one, and a failed run leaves yesterday's screen as it was:
//
//   1. the page goes to a new temporary file in the file's own folder;
//   2. it is flushed to the disk and closed, each step checked;
//   3. only then is it renamed over the file, and the folder is synced.
//
// The file keeps its permission bits, and its owner and group where the
// program may keep them (as root it may); a new file gets the permission
// bits the shell's ">" gives it. When the file is a symbolic link, the file
// it names is replaced and the link stays. Each system has a file of its
// own: replace-posix.cpp and replace-win32.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

// The stream for the page that is to replace the file at path, or null when
// none can be made; then the reason has been said on standard error and
// nothing has changed. The path is not empty: the run refuses an empty
// name, as naming no file, before it gets here.
std::FILE* begin_replacement(const char* path);

// Makes the page written to stream (from begin_replacement) the file. True
// when all went well; otherwise the file is as it was, the temporary file
// is gone, and the reason has been said on standard error. The one failure
// that comes too late to leave the file as it was is a folder that cannot
// be synced after the rename: the new page is in place, and the failure is
// still said.
bool finish_replacement(std::FILE* stream);

// The six letters or digits that end a temporary file's name, made at end
// from letters; returns the new end. letters is first moved on with the
// attempt's number, so that a name another file holds is not tried again,
// and the name comes from its upper half (36 to the sixth is below 2 to
// the 32nd), which every bit of it reaches: what makes each run's letters
// its own stays in them for every name the run tries.
template <typename Unit> Unit* add_temporary_letters(Unit* end, std::uint64_t& letters, int attempt)
{
    letters = letters * 6364136223846793005U + 1442695040888963407U + static_cast<unsigned>(attempt);
    std::uint64_t name = letters >> 32;
    for (int i = 0; i < 6; ++i) {
        *end++ = static_cast<Unit>("abcdefghijklmnopqrstuvwxyz0123456789"[name % 36]);
        name /= 36;
    }
    return end;
}
