/*
 * Opens, makes and renames relative to folder descriptors already held, so that a path renamed in
 * the meantime cannot lead a later step elsewhere. A folder opened here is handed out in a
 * closing_fd, which has a single owner and closes it when that owner goes or takes another.
 */
#include "companion/kept/kept_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "companion/messages.h"

namespace jd {
namespace {

constexpr const char* a_link = "是符号链接，不是文件夹：保留的文档只写进真的文件夹";

}  // namespace

closing_fd& closing_fd::operator=(closing_fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.fd_;
        // The source has to forget the descriptor, or both objects would close the same number,
        // which may by then belong to another file.
        other.fd_ = -1;
    }
    return *this;
}

closing_fd::~closing_fd() {
    if (fd_ >= 0)
        close(fd_);
}

folder_found open_kept_folder(int in, const std::string& name, bool make, closing_fd& out, std::string& why) {
    struct stat st {};
    if (fstatat(in, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENAMETOOLONG && !make)  // a folder of so long a name there can never be
            return folder_found::missing;
        if (errno != ENOENT) {
            why = "无法查看（" + system_reason(errno) + "）";
            return folder_found::refused;
        }
        if (!make)
            return folder_found::missing;
        // EEXIST is accepted because another process may have made the name since the look above;
        // the open below still decides whether it is a folder.
        if (mkdirat(in, name.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "无法创建（" + system_reason(errno) + "）";
            return folder_found::refused;
        }
    } else if (S_ISLNK(st.st_mode)) {
        why = a_link;
        return folder_found::refused;
    } else if (!S_ISDIR(st.st_mode)) {
        why = "不是文件夹：保留的文档要放进同名的文件夹";
        return folder_found::refused;
    }
    // The flags repeat the link and folder checks at the moment of opening, as the name may have
    // changed since fstatat.
    int fd = openat(in, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOTDIR || errno == ELOOP ? a_link : "无法打开（" + system_reason(errno) + "）";
        return folder_found::refused;
    }
    out = closing_fd(fd);
    return folder_found::opened;
}

int rename_without_replacing(int from_folder, const char* from, int to_folder, const char* to) {
    if (renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors mean that the flag or the call is unsupported; any other, EEXIST
    // included, is the answer itself.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // linkat fails with EEXIST on a taken name, so the fallback overwrites nothing either.
    if (linkat(from_folder, from, to_folder, to, 0) != 0)
        return -1;
    unlinkat(from_folder, from, 0);
    return 0;
}

void sync_folder(const closing_fd& folder) {
    if (folder.is_open())
        fsync(folder.fd());
}

}  // namespace jd
