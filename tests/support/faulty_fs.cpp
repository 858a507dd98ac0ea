// A tiny FUSE file system in memory, one folder of files, whose files fail
// as network file systems report a write they could not make: a file whose
// name holds "close-fails" takes every write and then fails when it is
// closed (with EIO, or with ENOSPC for "close-full", as a share over its
// quota); one whose name holds "sync-fails" fails fsync; one whose name
// holds "chmod-fails" refuses a change of its permissions, as a share
// without Unix permissions does; one whose name holds "read-fails" cannot
// be read, as a failing disk. Anything else behaves.
// `faulty_fs -s MOUNTPOINT`, unmounted with fusermount3 -u.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

struct File {
    std::string data;
    mode_t mode;
    uid_t owner;
    gid_t group;
};

std::map<std::string, File> files; // by path, "/name"

bool named(const char* path, const char* mark)
{
    return std::strstr(path, mark) != nullptr;
}

File* find(const char* path)
{
    const auto found = files.find(path);
    return found == files.end() ? nullptr : &found->second;
}

int get_attributes(const char* path, struct stat* status, fuse_file_info* /*file*/)
{
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0777;
        status->st_nlink = 2;
        return 0;
    }
    const File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    status->st_mode = S_IFREG | file->mode;
    status->st_nlink = 1;
    status->st_size = static_cast<off_t>(file->data.size());
    status->st_uid = file->owner;
    status->st_gid = file->group;
    return 0;
}

int read_folder(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
                fuse_file_info* /*file*/, fuse_readdir_flags /*flags*/)
{
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const auto& entry : files) {
        fill(buffer, entry.first.c_str() + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int create(const char* path, mode_t mode, fuse_file_info* /*file*/)
{
    const fuse_context* context = fuse_get_context();
    files[path] = File{{}, mode & 07777, context->uid, context->gid};
    return 0;
}

int open_file(const char* path, fuse_file_info* file)
{
    File* found = find(path);
    if (found == nullptr) {
        return -ENOENT;
    }
    if ((file->flags & O_TRUNC) != 0) {
        found->data.clear();
    }
    return 0;
}

int read_file(const char* path, char* buffer, std::size_t size, off_t offset, fuse_file_info* /*file*/)
{
    const File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    if (named(path, "read-fails")) {
        return -EIO;
    }
    const auto at = static_cast<std::size_t>(offset);
    if (at >= file->data.size()) {
        return 0;
    }
    const std::size_t count = std::min(size, file->data.size() - at);
    std::memcpy(buffer, file->data.data() + at, count);
    return static_cast<int>(count);
}

int write_file(const char* path, const char* data, std::size_t size, off_t offset, fuse_file_info* /*file*/)
{
    File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    const auto at = static_cast<std::size_t>(offset);
    if (file->data.size() < at + size) {
        file->data.resize(at + size);
    }
    std::memcpy(file->data.data() + at, data, size);
    return static_cast<int>(size);
}

int truncate(const char* path, off_t size, fuse_file_info* /*file*/)
{
    File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    file->data.resize(static_cast<std::size_t>(size));
    return 0;
}

// Called at every close of a descriptor: here a close-time error surfaces.
int flush(const char* path, fuse_file_info* /*file*/)
{
    if (named(path, "close-full")) {
        return -ENOSPC;
    }
    return named(path, "close-fails") ? -EIO : 0;
}

int sync_file(const char* path, int /*data_only*/, fuse_file_info* /*file*/)
{
    return named(path, "sync-fails") ? -EIO : 0;
}

int sync_folder(const char* /*path*/, int /*data_only*/, fuse_file_info* /*file*/)
{
    return 0;
}

int remove_file(const char* path)
{
    return files.erase(path) == 1 ? 0 : -ENOENT;
}

int rename_file(const char* from, const char* to, unsigned int /*flags*/)
{
    File* file = find(from);
    if (file == nullptr) {
        return -ENOENT;
    }
    File moved = *file;
    files.erase(from);
    files[to] = moved;
    return 0;
}

int change_mode(const char* path, mode_t mode, fuse_file_info* /*file*/)
{
    File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    if (named(path, "chmod-fails")) {
        return -EPERM;
    }
    file->mode = mode & 07777;
    return 0;
}

int change_owner(const char* path, uid_t owner, gid_t group, fuse_file_info* /*file*/)
{
    File* file = find(path);
    if (file == nullptr) {
        return -ENOENT;
    }
    if (owner != static_cast<uid_t>(-1)) {
        file->owner = owner;
    }
    if (group != static_cast<gid_t>(-1)) {
        file->group = group;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    fuse_operations operations{};
    operations.getattr = get_attributes;
    operations.readdir = read_folder;
    operations.create = create;
    operations.open = open_file;
    operations.read = read_file;
    operations.write = write_file;
    operations.truncate = truncate;
    operations.flush = flush;
    operations.fsync = sync_file;
    operations.fsyncdir = sync_folder;
    operations.unlink = remove_file;
    operations.rename = rename_file;
    operations.chmod = change_mode;
    operations.chown = change_owner;
    return fuse_main(argc, argv, &operations, nullptr);
}
