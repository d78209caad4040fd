// The system calls that the save, the load and the locks make, so that tests
// can make any of them fail, or note the order they come in.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>

// Each has the meaning and the results of the call it is named after.
struct file_system {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buf, std::size_t len);
    ssize_t (*write)(int fd, const void* buf, std::size_t len);
    int (*stat)(const char* path, struct stat* st);
    int (*fstat)(int fd, struct stat* st);
    int (*fstatat)(int folder, const char* name, struct stat* st, int flags);
    ssize_t (*readlink)(const char* path, char* buf, std::size_t len);
    int (*flock)(int fd, int operation);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int from_folder, const char* from, int to_folder, const char* to);
    int (*renameat2)(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
    int (*unlinkat)(int folder, const char* name, int flags);
    int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
};
extern const file_system posix_file_system;
extern file_system fs;  // posix_file_system unless a test swaps in others
