// Replacing the output file on Linux (see replace.hpp).
#include "app/replace.hpp"

#include "app/file_status-posix.hpp"
#include "app/platform.hpp"
#include "app/standard_output.hpp"
#include "screen/text.hpp"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run replaces at most one file.
struct Replacement {
    const char* named;             // the file as the caller named it, for messages
    char target[path_capacity];    // the file replaced: the named one, its links followed
    char temporary[path_capacity]; // the new page, in the target's folder
    std::size_t folder_length;     // target[0, folder_length) is the folder, its '/' included
    int file;                      // the temporary file's descriptor
    PageStreamBuffer buffer;
};

Replacement replacement;
char scratch[path_capacity]; // a link's text, or the folder's name

bool refuse(const char* problem, int error)
{
    report_failure(replacement.named, problem, error);
    return false;
}

// Where the folder of path ends: after its last '/', or 0 for a name in the
// working folder.
std::size_t folder_length_of(const char* path)
{
    std::size_t length = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i) {
        if (path[i] == '/') {
            length = i + 1;
        }
    }
    return length;
}

// Puts text into path from offset at; false when it does not fit.
bool put_at(char (&path)[path_capacity], std::size_t at, const char* text)
{
    const std::size_t length = text_length(text);
    if (at + length >= path_capacity) {
        return false;
    }
    *append_text(path + at, text) = '\0';
    return true;
}

// Copies the target's folder, its '/' included, to path; returns the end.
char* copy_folder(char (&path)[path_capacity])
{
    for (std::size_t i = 0; i < replacement.folder_length; ++i) {
        path[i] = replacement.target[i];
    }
    return path + replacement.folder_length;
}

// Why the link of this status is not followed, or nullptr: it is another
// user's than the runner's or root's. Nor is a link with a second name
// proof that its owner put it here: where the system lets anyone make a
// hard link to any file, another user may give root's /etc/localtime a
// name in the board's folder. (A link renamed away meanwhile has none, and
// is followed.)
const char* not_to_follow(const struct stat& link, uid_t runner)
{
    if (link.st_uid != runner && link.st_uid != 0) {
        return "cannot follow its links, as one is another user's";
    }
    return link.st_nlink > 1 ? "cannot follow its links, as one has a second name" : nullptr;
}

// The target becomes the file that the named one leads to through its
// symbolic links, whether or not that file exists yet, as the shell's ">"
// would write it; but only through links of the user who runs soldek or of
// root. Whoever may write a folder on the way could otherwise send the
// page over any file this user may write: a link of the board's user in
// the board's folder, to /etc/passwd, for a nightly job run as root. Each
// link is looked at through a descriptor of its own, so that the owner and
// the text read are one link's, whatever is put at the name meanwhile.
// Linux keeps a name and a link's text under 4096 bytes, and a name it has
// reached through links too (past that, the look at the target refuses
// it), so the buffers, sized for Windows' longest names, are never full
// here; the checks keep them so should Linux ever allow longer ones.
bool follow_links()
{
    if (!put_at(replacement.target, 0, replacement.named)) {
        return refuse("cannot replace it", ENAMETOOLONG);
    }
    const auto runner = static_cast<uid_t>(getauxval(AT_EUID));
    // As many links as the system follows (40), and one more look to find
    // the file at their end.
    for (int links = 0; links <= 40; ++links) {
        const int link = open(replacement.target, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (link < 0) {
            return true; // nothing there yet, or nothing to reach: the looks that follow tell
        }
        struct stat status;
        if (fstat(link, &status) != 0 || !S_ISLNK(status.st_mode)) {
            close(link);
            return true; // no link: this is the file
        }
        if (const char* problem = not_to_follow(status, runner)) {
            close(link);
            return refuse(problem, 0);
        }
        const ssize_t length = readlinkat(link, "", scratch, sizeof scratch);
        const int error = errno;
        close(link);
        if (length < 0) {
            return refuse("cannot follow its links", error);
        }
        if (static_cast<std::size_t>(length) >= sizeof scratch) {
            return refuse("cannot follow its links", ENAMETOOLONG);
        }
        scratch[length] = '\0';
        // A relative link is read from the link's own folder.
        const std::size_t at = scratch[0] == '/' ? 0 : folder_length_of(replacement.target);
        if (!put_at(replacement.target, at, scratch)) {
            return refuse("cannot follow its links", ENAMETOOLONG);
        }
    }
    return refuse("cannot follow its links", ELOOP);
}

// Creates the temporary file beside the target, named ".<name>.<six
// letters>", or ".soldek.<six letters>" where the system finds that too
// long (the target's own name is then close to the longest it allows). The
// letters come from where this run's stack lies, which differs from run to
// run; a name that is taken is passed over, and the file is only ever
// created anew, so no one can slip a file or a link in its place.
bool create_temporary()
{
    const std::size_t folder = replacement.folder_length;
    std::uint64_t letters = reinterpret_cast<std::uintptr_t>(&folder) >> 4;
    static constexpr char short_stem[] = "soldek";
    const char* stem = replacement.target + folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char* end = copy_folder(replacement.temporary);
        *end++ = '.';
        end = append_text(end, stem);
        *end++ = '.';
        end = add_temporary_letters(end, letters, attempt);
        *end = '\0';
        // 0666 less the umask, as the shell's ">" makes a new file.
        replacement.file =
            open(replacement.temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (replacement.file >= 0) {
            return true;
        }
        if (errno == ENAMETOOLONG && stem != short_stem) {
            stem = short_stem;
            continue;
        }
        if (errno != EEXIST) {
            return refuse("cannot create a temporary file beside it", errno);
        }
    }
    return refuse("cannot create a temporary file beside it", EEXIST);
}

// Removes the temporary file, for a replacement that failed.
void remove_temporary()
{
    (void)unlink(replacement.temporary);
}

// The name led to no file when we looked, yet it is a link: to a file not
// there yet, which "> name" would create. It is made where the links'
// texts lead, as ">" would make it: empty, and left so should the run fail
// later; a link put there since is not followed. What the name leads to
// now goes to reached, for target_is to hold the two to be one file (a file
// put there since is, and keeps its owner and mode).
bool create_target(struct stat& reached)
{
    const int file =
        open(replacement.target, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file < 0) {
        return errno == ELOOP ? refuse("cannot follow its links to the file they name", 0)
                              : refuse("cannot replace it", errno);
    }
    struct stat made;
    const bool known = fstat(file, &made) == 0;
    close(file);
    if (known && !S_ISREG(made.st_mode)) {
        return refuse("cannot replace it, as it is not a regular file", 0);
    }
    return (known && status_of(replacement.named, reached)) ||
           refuse("cannot follow its links to the file they name", 0);
}

// Whether the file the links' texts lead to, the one the rename replaces,
// is the file the system reached through the name (reached, which becomes
// that file's status). A link found there now is not followed: it was no
// link when its text was read. Another run that renames its page over the
// file changes both alike, so where they differ both are looked at again,
// a few times at most; the links are not read again, so a link pointed
// elsewhere after its text was read is refused.
bool target_is(struct stat& reached)
{
    for (int look = 1;; ++look) {
        struct stat target;
        if (status_of(replacement.target, target, O_NOFOLLOW) && target.st_dev == reached.st_dev &&
            target.st_ino == reached.st_ino) {
            return true;
        }
        if (look == 3 || !status_of(replacement.named, reached)) {
            return refuse("cannot follow its links to the file they name", 0);
        }
        if (!S_ISREG(reached.st_mode)) {
            return refuse("cannot replace it, as it is not a regular file", 0);
        }
    }
}

// Gives the temporary file what the replaced one had: its owner and group
// where the system lets us (root may; anyone may keep a group they are
// in), then its permission bits, which a change of owner may have cut. A
// board's screen that root replaces stays readable to the board.
bool take_over(const struct stat& existing)
{
    if (fchown(replacement.file, existing.st_uid, existing.st_gid) != 0 &&
        fchown(replacement.file, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Neither: the new page belongs to whoever runs the program, as a
        // copy would.
    }
    if (fchmod(replacement.file, existing.st_mode & 07777) != 0) {
        return refuse("cannot give the new page the file's permissions", errno);
    }
    return true;
}

// Syncs the folder, so that the rename itself is on the disk. A folder that
// this user may not open for reading (one that may only be written to) or
// that has nothing to sync is left as it is; one that fails to open for
// another reason is not synced, and that is said.
bool sync_folder()
{
    *copy_folder(scratch) = '\0';
    const int directory =
        open(replacement.folder_length == 0 ? "." : scratch, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return errno == EACCES || refuse("replaced, but cannot sync its folder", errno);
    }
    const bool synced = fsync(directory) == 0 || errno == EINVAL;
    const int error = errno;
    close(directory);
    return synced || refuse("replaced, but cannot sync its folder", error);
}

} // namespace

std::FILE* begin_replacement(const char* path)
{
    replacement.named = path;
    replacement.file = -1;
    // What the name is, as the system resolves it: a folder, a device, or a
    // pipe reached through /dev/stdout is no file to replace.
    struct stat existing;
    bool exists = status_of(path, existing);
    if (!exists && errno != ENOENT) {
        refuse(errno == ELOOP ? "cannot follow its links" : "cannot replace it", errno);
        return nullptr;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        refuse("cannot replace it", EISDIR);
        return nullptr;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        refuse("cannot replace it, as it is not a regular file", 0);
        return nullptr;
    }
    if (!follow_links()) {
        return nullptr;
    }
    if (!exists && !texts_equal(replacement.target, path)) {
        if (!create_target(existing)) {
            return nullptr;
        }
        exists = true;
    }
    if (exists && !target_is(existing)) {
        return nullptr;
    }
    replacement.folder_length = folder_length_of(replacement.target);
    if (!create_temporary()) {
        return nullptr;
    }
    std::FILE* stream = nullptr;
    if (!exists || take_over(existing)) {
        stream = fdopen(replacement.file, "wb");
        if (stream == nullptr) {
            refuse("cannot write the page", errno);
        }
    }
    if (stream == nullptr) {
        close(replacement.file);
        remove_temporary();
        return nullptr;
    }
    prepare_output(stream, replacement.buffer);
    return stream;
}

bool finish_replacement(std::FILE* stream)
{
    // Written out, on the disk, and closed, each checked, before the rename.
    int error = flush_error(stream);
    const char* problem = error != 0 ? "cannot write the page" : nullptr;
    if (problem == nullptr && fsync(replacement.file) != 0) {
        error = errno;
        problem = "cannot flush the page to the disk";
    }
    if (const int closing = close_error(stream); closing != 0 && problem == nullptr) {
        error = closing;
        problem = "cannot write the page";
    }
    if (problem == nullptr && rename(replacement.temporary, replacement.target) != 0) {
        error = errno;
        problem = "cannot rename the new page over it";
    }
    if (problem != nullptr) {
        remove_temporary();
        return refuse(problem, error);
    }
    return sync_folder();
}
