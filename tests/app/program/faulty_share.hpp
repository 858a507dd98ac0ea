// The tests' FUSE file system, whose files fail as shares and disks do
// (see support/faulty_fs.cpp): whether it can be mounted here, and a mount
// of it for the span of a test.
#pragma once

#include "app/program/common.hpp"
#include "support/capture.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// Whether the FUSE file system of the tests can be mounted here; why not
// when it cannot.
inline std::string fuse_unavailable()
{
#if !defined(SOLDEK_FAULTY_FS)
    return "libfuse3 was not found when the tests were built (Debian packages fuse3, libfuse3-dev)";
#else
    if (emulated()) {
        return "the file system is built for the emulated target";
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse cannot be opened by this user";
    }
    if (in_a_user_namespace()) {
        // Where the system lets such a namespace mount it, it is tried.
        const std::string probe = make_temp_dir();
        if (run_shell(shell_quoted(SOLDEK_FAULTY_FS) + " -s " + shell_quoted(probe) + " 2>/dev/null && (" +
                      "fusermount3 -u -z " + shell_quoted(probe) + " 2>/dev/null || umount -l " +
                      shell_quoted(probe) + ")")
                .status != 0) {
            return "in a user namespace of its own, the tests' file system cannot be mounted here";
        }
    }
    if (!have_command("fusermount3")) {
        return "fusermount3 is not installed (Debian package fuse3)";
    }
    return "";
#endif
}

// The tests' FUSE file system mounted on a new folder, for the span of a test.
class FaultyShare {
public:
    FaultyShare() : mount_point_(make_temp_dir())
    {
#if defined(SOLDEK_FAULTY_FS)
        const ProgramResult mounted =
            run_shell(shell_quoted(SOLDEK_FAULTY_FS) + " -s " + shell_quoted(mount_point_));
        mounted_ = mounted.status == 0;
        EXPECT_TRUE(mounted_) << "cannot mount the FUSE file system: " << mounted.err;
#endif
    }
    ~FaultyShare()
    {
        if (mounted_) {
            // Lazily, so a file the program left open cannot keep it; umount
            // where fusermount3 finds no mount table to read.
            run_shell("fusermount3 -u -z " + shell_quoted(mount_point_) + " 2>/dev/null || umount -l " +
                      shell_quoted(mount_point_));
        }
    }
    FaultyShare(const FaultyShare&) = delete;
    FaultyShare& operator=(const FaultyShare&) = delete;
    const std::string& path() const
    {
        return mount_point_;
    }
    bool mounted() const
    {
        return mounted_;
    }

private:
    std::string mount_point_;
    bool mounted_ = false;
};
