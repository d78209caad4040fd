/*
 * Binds each file operation to its system call in a constant table, then copies that into the
 * changeable table callers go through.
 */
#include "record/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdio>

// Entries match the struct's members by position, so both orders must change together; open and
// openat are variadic, so lambdas give them fixed signatures.
const file_system posix_file_system{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); },
    ::read,
    ::write,
    [](const char* path, struct stat* st) { return ::stat(path, st); },
    ::fstat,
    ::fstatat,
    ::readlink,
    ::flock,
    ::fchown,
    ::fchmod,
    ::fsync,
    ::close,
    ::renameat,
    ::renameat2,
    ::unlinkat,
    ::linkat,
};
// A separate copy: swapping an entry here leaves the constant table intact to restore from.
file_system fs = posix_file_system;
