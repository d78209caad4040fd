// The folders of what is kept beside a register, opened through the folder
// the data file lies in and never through a symbolic link: the kept folder,
// its 文字/ and its 旧/ (with 旧/文字/). Made with mode 0700, as they hold
// whole resumes.
#pragma once

#include <string>

namespace jd {

// A descriptor, of a folder or a file, that closes itself.
class closing_fd {
public:
    closing_fd() = default;
    explicit closing_fd(int fd) : fd_(fd) {}
    closing_fd(closing_fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    closing_fd& operator=(closing_fd&& other) noexcept;
    closing_fd(const closing_fd&) = delete;
    closing_fd& operator=(const closing_fd&) = delete;
    ~closing_fd();
    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class folder_found { opened, missing, refused };

// The folder of that name in the open folder, opened; made first when it
// is missing and make is set. refused, with why in the companion's words,
// when it is a symbolic link or no folder, or cannot be opened or made.
folder_found open_kept_folder(int in, const std::string& name, bool make, closing_fd& out, std::string& why);

// Renames a name of one open folder into another, never over a file
// there: renameat2 without replacing, or where the file system has none, a
// link and the old name's removal. -1 with errno set (EEXIST: the name is
// taken).
int rename_without_replacing(int from_folder, const char* from, int to_folder, const char* to);

// Syncs the folder, so that the names made or moved in it last; where a
// file system cannot, the names are there all the same.
void sync_folder(const closing_fd& folder);

}  // namespace jd
