// One folder held in memory behind the file system seam: the current
// folder, its files and subfolders by name, no deeper. A session run in
// process loads and saves in it as in a real one (names linked to files,
// descriptors that keep a file renamed over or removed, rename that
// replaces, O_EXCL, a folder where a file is wanted refused) without a
// system call or a disk to wait for. Nothing is allocated once its tables
// have held their largest files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "record/file_system.h"

namespace memory_folder {

// Works like an inode: names and descriptors refer to it by its index in the files table, and the
// two counts decide its life. The row is in use while either count is above zero, so a file
// removed or renamed over stays readable and writable through the descriptors still open on it.
struct file {
    int links = 0;  // names in the folder
    int opens = 0;  // descriptors
    bool directory = false;
    mode_t mode = 0644;
    std::string bytes;
};
struct name {
    std::string text;  // empty: a free row
    // -1 marks the row as free. The searches test this and not the text, which keeps its old value
    // after an unlink.
    int file = -1;
};
struct descriptor {
    bool open = false;
    bool folder = false;  // the folder itself, not a file in it
    // -1 for the folder itself, so the folder flag has to be tested before this is used as an
    // index.
    int file = -1;
    bool writes = false;
    std::size_t at = 0;  // the offset
};

constexpr int first_descriptor = 1000;  // above any the process has

// Each file in use needs at least one name or one descriptor, so 8 names and 8 descriptors can
// hold at most 16 files at once.
inline std::array<file, 16> files;
inline std::array<name, 8> names;
inline std::array<descriptor, 8> descriptors;

inline file& file_at(int f) { return files[static_cast<std::size_t>(f)]; }
inline name& name_at(int row) { return names[static_cast<std::size_t>(row)]; }

// Sets errno and gives the -1 of a failed system call, so that a caller can refuse in a single
// return.
inline int failed(int error) {
    errno = error;
    return -1;
}

// The row of the name, or -1.
inline int find(std::string_view text) {
    for (int k = 0; k < static_cast<int>(names.size()); ++k)
        if (name_at(k).file >= 0 && name_at(k).text == text)
            return k;
    return -1;
}

// To be called after either count has dropped; the bytes go only when both have reached zero.
inline void release(int f) {
    if (file_at(f).links == 0 && file_at(f).opens == 0)
        file_at(f).bytes.clear();  // its room kept for the next file
}

inline void unlink_row(int row) {
    // Read before the row is freed, since the row is what leads to the file.
    int f = name_at(row).file;
    name_at(row).file = -1;
    --file_at(f).links;
    release(f);
}

// A path the folder can answer: itself, or a name in it.
inline bool is_folder(const char* path) { return std::strcmp(path, ".") == 0; }
inline std::string_view name_in(const char* path) {
    if (std::strchr(path, '/') != nullptr)
        std::abort();  // no session names a path outside its folder
    return path;
}

// Null for a number outside 1000 to 1007 and for a descriptor already closed; callers turn that
// into EBADF.
inline descriptor* descriptor_of(int fd) {
    int k = fd - first_descriptor;
    if (k < 0 || k >= static_cast<int>(descriptors.size()))
        return nullptr;
    descriptor& d = descriptors[static_cast<std::size_t>(k)];
    return d.open ? &d : nullptr;
}

// Takes the lowest free slot, so the first open after a clear gives 1000. The folder comes with f
// as -1 and has no open count to raise.
inline int new_descriptor(bool folder, int f, bool writes) {
    for (std::size_t k = 0; k < descriptors.size(); ++k)
        if (!descriptors[k].open) {
            descriptors[k] = {true, folder, f, writes, 0};
            if (f >= 0)
                ++file_at(f).opens;
            return first_descriptor + static_cast<int>(k);
        }
    return failed(EMFILE);
}

// The row found is not yet marked as taken: until link_name raises its link count, another call
// would hand out the same row.
inline int new_file(bool directory, mode_t mode) {
    for (int f = 0; f < static_cast<int>(files.size()); ++f)
        if (file_at(f).links == 0 && file_at(f).opens == 0) {
            file_at(f).directory = directory;
            file_at(f).mode = mode;
            file_at(f).bytes.clear();
            return f;
        }
    return failed(ENOSPC);
}

// Does not look for the same name in another row; open_name and linkat do that before they call
// it.
inline int link_name(std::string_view text, int f) {
    for (name& row : names)
        if (row.file < 0) {
            row.text.assign(text.data(), text.size());
            row.file = f;
            ++file_at(f).links;
            return 0;
        }
    return failed(ENOSPC);
}

inline void fill_stat(int f, struct stat* st) {
    *st = {};
    st->st_mode = (file_at(f).directory ? S_IFDIR : S_IFREG) | file_at(f).mode;
    st->st_size = static_cast<off_t>(file_at(f).bytes.size());
    // One more than the index, so that it is never zero; two names linked to one file show the
    // same number.
    st->st_ino = static_cast<ino_t>(f + 1);
    st->st_nlink = static_cast<nlink_t>(file_at(f).links);
    st->st_uid = geteuid();
    st->st_gid = getegid();
}

inline int open_name(std::string_view text, int flags, mode_t mode) {
    int row = find(text);
    // O_EXCL refuses whatever already has the name, a folder included, before anything is created
    // or emptied.
    if (row >= 0 && (flags & O_CREAT) && (flags & O_EXCL))
        return failed(EEXIST);
    if (row < 0) {
        if (!(flags & O_CREAT))
            return failed(ENOENT);
        int f = new_file(false, mode & 0777);
        if (f < 0 || link_name(text, f) < 0)
            return -1;
        row = find(text);
    }
    int f = name_at(row).file;
    bool writes = (flags & O_ACCMODE) != O_RDONLY;
    if (file_at(f).directory && writes)
        return failed(EISDIR);
    if (!file_at(f).directory && (flags & O_DIRECTORY))
        return failed(ENOTDIR);
    // Emptied only after the refusals above, so an open that fails on the file's kind leaves its
    // bytes alone.
    if (flags & O_TRUNC)
        file_at(f).bytes.clear();
    return new_descriptor(false, f, writes);
}

inline bool is_our_folder(int fd) {
    descriptor* d = descriptor_of(fd);
    return d && d->folder;
}

inline int open(const char* path, int flags, mode_t mode) {
    if (is_folder(path))
        return new_descriptor(true, -1, false);
    return open_name(name_in(path), flags, mode);
}
inline int openat(int folder, const char* path, int flags, mode_t mode) {
    return is_our_folder(folder) ? open_name(name_in(path), flags, mode) : failed(EBADF);
}
inline ssize_t read(int fd, void* buf, std::size_t len) {
    descriptor* d = descriptor_of(fd);
    if (!d)
        return failed(EBADF);
    if (d->folder || file_at(d->file).directory)
        return failed(EISDIR);
    const std::string& bytes = file_at(d->file).bytes;
    // Testing the offset first keeps the unsigned subtraction from wrapping. With 10 bytes, an
    // offset of 8 and a len of 4 this reads 2, and the next read gives 0, the end of the file.
    std::size_t n = d->at < bytes.size() ? std::min(len, bytes.size() - d->at) : 0;
    std::memcpy(buf, bytes.data() + d->at, n);
    d->at += n;
    return static_cast<ssize_t>(n);
}
inline ssize_t write(int fd, const void* buf, std::size_t len) {
    descriptor* d = descriptor_of(fd);
    // The folder and its subfolders are refused here too, since no descriptor on them is ever
    // opened for writing.
    if (!d || !d->writes)
        return failed(EBADF);
    std::string& bytes = file_at(d->file).bytes;
    // Grows the file only when the write ends past it: 4 bytes at offset 8 of a 10-byte file make
    // it 12, while 4 at offset 0 leave it at 10.
    if (bytes.size() < d->at + len)
        bytes.resize(d->at + len);
    std::memcpy(bytes.data() + d->at, buf, len);
    d->at += len;
    return static_cast<ssize_t>(len);
}
inline int stat_name(std::string_view text, struct stat* st) {
    int row = find(text);
    if (row < 0)
        return failed(ENOENT);
    fill_stat(name_at(row).file, st);
    return 0;
}
inline int stat(const char* path, struct stat* st) {
    if (is_folder(path)) {
        *st = {};
        st->st_mode = S_IFDIR | 0755;
        return 0;
    }
    return stat_name(name_in(path), st);
}
inline int fstat(int fd, struct stat* st) {
    descriptor* d = descriptor_of(fd);
    if (!d)
        return failed(EBADF);
    // Has to come before fill_stat, as the folder has no row in the files table.
    if (d->folder)
        return memory_folder::stat(".", st);
    fill_stat(d->file, st);
    return 0;
}
inline int fstatat(int folder, const char* path, struct stat* st, int /*flags*/) {
    return is_our_folder(folder) ? stat_name(name_in(path), st) : failed(EBADF);
}
// EINVAL is how readlink answers for a name that exists but is no symbolic link.
inline ssize_t readlink(const char* path, char* /*buf*/, std::size_t /*len*/) {
    return failed(is_folder(path) || find(name_in(path)) >= 0 ? EINVAL : ENOENT);  // no links here
}
// Enough for calls with nothing to do in memory. flock records no lock, so it neither waits nor
// conflicts with another descriptor.
inline int known_descriptor(int fd) { return descriptor_of(fd) ? 0 : failed(EBADF); }
inline int flock(int fd, int /*operation*/) { return known_descriptor(fd); }
inline int fchown(int fd, uid_t /*owner*/, gid_t /*group*/) { return known_descriptor(fd); }
inline int fchmod(int fd, mode_t mode) {
    descriptor* d = descriptor_of(fd);
    if (!d)
        return failed(EBADF);
    if (!d->folder)
        file_at(d->file).mode = mode & 0777;
    return 0;
}
inline int fsync(int fd) { return known_descriptor(fd); }
inline int close(int fd) {
    descriptor* d = descriptor_of(fd);
    if (!d)
        return failed(EBADF);
    d->open = false;
    if (!d->folder) {
        --file_at(d->file).opens;
        // The last close of a file without a name frees its row here.
        release(d->file);
    }
    return 0;
}
inline int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    if (!is_our_folder(from_folder) || !is_our_folder(to_folder))
        return failed(EBADF);
    int source = find(name_in(from));
    int target = find(name_in(to));
    if (source < 0)
        return failed(ENOENT);
    if (target >= 0 && (flags & RENAME_NOREPLACE))
        return failed(EEXIST);
    // Without this, renaming a name to itself would unlink the very row that is to be renamed.
    if (target == source)
        return 0;
    if (target >= 0) {
        bool into_folder = file_at(name_at(target).file).directory;
        if (into_folder != file_at(name_at(source).file).directory)
            return failed(into_folder ? EISDIR : ENOTDIR);
        // Frees only the name; descriptors open on the replaced file still reach its old bytes.
        unlink_row(target);
    }
    // Only the row's text changes, so the file keeps its index, its link count and its open
    // descriptors.
    name_at(source).text.assign(to);
    return 0;
}
inline int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    return renameat2(from_folder, from, to_folder, to, 0);
}
inline int unlinkat(int folder, const char* path, int flags) {
    if (!is_our_folder(folder))
        return failed(EBADF);
    int row = find(name_in(path));
    if (row < 0)
        return failed(ENOENT);
    bool directory = file_at(name_at(row).file).directory;
    // AT_REMOVEDIR has to be given for a folder and must not be given for a file; a mismatch
    // either way is refused.
    if (directory != ((flags & AT_REMOVEDIR) != 0))
        return failed(directory ? EISDIR : ENOTDIR);
    unlink_row(row);
    return 0;
}

inline int linkat(int from_folder, const char* from, int to_folder, const char* to, int /*flags*/) {
    if (!is_our_folder(from_folder) || !is_our_folder(to_folder))
        return failed(EBADF);
    int source = find(name_in(from));
    if (source < 0)
        return failed(ENOENT);
    if (find(name_in(to)) >= 0)
        return failed(EEXIST);
    if (file_at(name_at(source).file).directory)
        return failed(EPERM);
    // Both rows now lead to one file with a link count one higher, so a write through either name
    // is seen through the other.
    return link_name(name_in(to), name_at(source).file);
}

// The functions are matched to the members by position. fsync and close have the same signature,
// so the compiler would not notice those two swapped.
inline const file_system calls{open,   openat, read,  write, stat,     fstat,     fstatat,  readlink, flock,
                               fchown, fchmod, fsync, close, renameat, renameat2, unlinkat, linkat};

// The folder emptied, every descriptor closed.
inline void clear() {
    for (descriptor& d : descriptors)
        d.open = false;
    for (name& row : names)
        row.file = -1;
    // The mode and the directory flag may stay, because new_file sets both when it hands the row
    // out again.
    for (file& f : files) {
        f.links = 0;
        f.opens = 0;
        f.bytes.clear();
    }
}

// What is there under the name: none, a file (its bytes) or a folder.
enum class kind { none, file, folder };
// The view points into the file's own string, so it holds only until that file is next changed; it
// is left untouched when the name is not there.
inline kind what_is(std::string_view text, std::string_view* bytes = nullptr) {
    int row = find(text);
    if (row < 0)
        return kind::none;
    const file& f = file_at(name_at(row).file);
    if (bytes)
        *bytes = f.bytes;
    return f.directory ? kind::folder : kind::file;
}

// A file or folder put under the name.
inline void put(std::string_view text, kind what, std::string_view bytes = {}) {
    // Needs a free row in both tables and a name not yet in the folder.
    int f = new_file(what == kind::folder, what == kind::folder ? 0755 : 0644);
    file_at(f).bytes.assign(bytes.data(), bytes.size());
    link_name(text, f);
}

// Counts names and not files: a file linked twice counts as two, and one that is open but unlinked
// does not count.
inline int names_in_use() {
    int n = 0;
    for (const name& row : names)
        n += row.file >= 0 ? 1 : 0;
    return n;
}

}  // namespace memory_folder
