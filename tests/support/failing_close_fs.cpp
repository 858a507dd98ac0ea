// A tiny FUSE file system whose files take every write and then fail when
// they are closed, as network file systems report a write they could not
// make: `failing_close_fs -f MOUNTPOINT`, unmounted with fusermount3 -u.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

std::string file_name; // the one file there is, once created
off_t file_size = 0;

int get_attributes(const char* path, struct stat* status, fuse_file_info* /*file*/)
{
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") == 0) {
        status->st_mode = S_IFDIR | 0777;
        status->st_nlink = 2;
        return 0;
    }
    if (path == file_name) {
        status->st_mode = S_IFREG | 0666;
        status->st_nlink = 1;
        status->st_size = file_size;
        return 0;
    }
    return -ENOENT;
}

int create(const char* path, mode_t /*mode*/, fuse_file_info* /*file*/)
{
    file_name = path;
    file_size = 0;
    return 0;
}

int open_file(const char* path, fuse_file_info* /*file*/)
{
    return path == file_name ? 0 : -ENOENT;
}

int truncate(const char* /*path*/, off_t size, fuse_file_info* /*file*/)
{
    file_size = size;
    return 0;
}

int write(const char* /*path*/, const char* /*data*/, std::size_t size, off_t offset,
          fuse_file_info* /*file*/)
{
    file_size = offset + static_cast<off_t>(size) > file_size ? offset + static_cast<off_t>(size) : file_size;
    return static_cast<int>(size);
}

// Called at every close of a descriptor: here the error surfaces.
int flush(const char* /*path*/, fuse_file_info* /*file*/)
{
    return -EIO;
}

} // namespace

int main(int argc, char** argv)
{
    fuse_operations operations{};
    operations.getattr = get_attributes;
    operations.create = create;
    operations.open = open_file;
    operations.truncate = truncate;
    operations.write = write;
    operations.flush = flush;
    return fuse_main(argc, argv, &operations, nullptr);
}
