#include "record/safe_save.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "record/file_system.h"

namespace {

bool write_all(int fd, const unsigned char* data, std::size_t len) {
    while (len > 0) {
        ssize_t n = fs.write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to len bytes; the count read, or -1 on a failed read.
ssize_t read_up_to(int fd, unsigned char* data, std::size_t len) {
    std::size_t got = 0;
    while (got < len) {
        ssize_t n = fs.read(fd, data + got, len - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Copies text into a PATH_MAX buffer; false with ENAMETOOLONG when it does
// not fit.
bool copy_path(std::string_view text, char* out) {
    if (text.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return true;
}

// The folder part of path: "." when it has none, "/" for the root.
std::string_view folder_part(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string_view name_part(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

mode_t default_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// What a save keeps of the file it replaces.
struct replaced_file {
    bool exists = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;  // the permission bits alone
};

save_outcome fail(save_failure& why, const char* step, int error, save_outcome outcome) {
    why.step = step;
    why.error = error;
    return outcome;
}

// Learns whether the file may be written, and what it is, without changing
// it, waiting on it or creating it: saved when the save may go on, else the
// outcome it ends with. What is not a regular file (a folder, FIFO, device or
// socket, or a link put there since the links were followed) is never opened.
save_outcome look_at(const save_place& place, replaced_file& file, save_failure& why) {
    struct stat st {};
    if (fs.fstatat(place.folder, place.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return fail(why, "打开", 0, save_outcome::cannot_open);
    int fd =
        fs.openat(place.folder, place.name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0 && errno == ENOENT) {
        file.mode = default_file_mode();
        return save_outcome::saved;
    }
    if (fd < 0)
        return fail(why, "打开", errno, save_outcome::cannot_open);
    bool seen = fs.fstat(fd, &st) == 0;
    int error = errno;
    fs.close(fd);
    if (!seen)
        return fail(why, "查看", error, save_outcome::failed);
    if (!S_ISREG(st.st_mode))  // put there since the look above
        return fail(why, "打开", 0, save_outcome::cannot_open);
    file = {true, st.st_uid, st.st_gid, st.st_mode & 0777};
    return save_outcome::saved;
}

// Records the step that failed, with the system's reason, and passes ok on.
bool step(bool ok, const char* name, save_failure& why) {
    if (!ok) {
        why.step = name;
        why.error = errno;
    }
    return ok;
}

// The owner and group of the file replaced; only root may give away a file,
// so for anyone else a refusal leaves the new file theirs.
bool give_owner(int fd, const replaced_file& file) {
    return !file.exists || fs.fchown(fd, file.owner, file.group) == 0 || geteuid() != 0;
}

// The bytes of a save_file, as a filler writes them.
struct bytes_to_write {
    const unsigned char* data;
    std::size_t size;
};

bool write_bytes(const char* /*path*/, int fd, void* context) {
    const auto* bytes = static_cast<const bytes_to_write*>(context);
    return write_all(fd, bytes->data, bytes->size);
}

// Puts letters and digits in place of the X's of the temporary name.
void fill_in_letters(char* name) {
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[8] = {};
    if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        static unsigned long counter = 0;
        unsigned long mixed = static_cast<unsigned long>(std::time(nullptr)) ^
                              (static_cast<unsigned long>(getpid()) << 16) ^ (++counter * 2654435761UL);
        std::memcpy(noise, &mixed, sizeof noise < sizeof mixed ? sizeof noise : sizeof mixed);
    }
    std::size_t k = 0;
    for (char* c = name; *c; ++c)
        if (*c == 'X')
            *c = letters[noise[k++ % sizeof noise] % letters.size()];
}

}  // namespace

int make_temporary(int folder, char* name) {
    constexpr int tries = 100;
    for (int t = 0; t < tries; ++t) {
        std::memcpy(name, temporary_name, std::strlen(temporary_name) + 1);
        fill_in_letters(name);
        int fd = fs.openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

namespace {

// The temporary file over the real one: renameat, or where only a new file
// may be made, renameat2 that keeps a file put there since. A file system
// without renameat2 gets the plain rename.
bool rename_into_place(const save_place& place, const char* temporary) {
    if (place.only_new) {
        if (fs.renameat2(place.folder, temporary, place.folder, place.name, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    return fs.renameat(place.folder, temporary, place.folder, place.name) == 0;
}

// The temporary file's name as a filler that writes by name sees it.
bool temporary_path(const save_place& place, const char* temporary, char* path) {
    std::size_t folder_size = std::strlen(place.folder_name);
    if (folder_size + 1 + std::strlen(temporary) >= PATH_MAX)
        return false;
    std::memcpy(path, place.folder_name, folder_size);
    path[folder_size] = '/';
    std::memcpy(path + folder_size + 1, temporary, std::strlen(temporary) + 1);
    return true;
}

// Fills a new temporary file beside the real one, renames it over the real
// one and syncs the folder, which makes the rename itself durable; on any
// failure the temporary file goes. Some file systems cannot sync a folder:
// the new file is in place either way, so that result is not used.
save_outcome replace_file(const save_place& place, const file_filler& filler, const replaced_file& file,
                          save_failure& why) {
    char temporary[sizeof ".jianli-XXXXXX.tmp"];
    char path[PATH_MAX];
    if (!temporary_path(place, temporary_name, path))
        return fail(why, "创建临时文件", ENAMETOOLONG, save_outcome::cannot_open);
    int fd = make_temporary(place.folder, temporary);
    if (fd < 0)  // where no file is yet, this is the test that one can be made
        return fail(why, "创建临时文件", errno,
                    file.exists ? save_outcome::failed : save_outcome::cannot_open);
    temporary_path(place, temporary, path);
    bool ok =
        step(give_owner(fd, file), "设定属主", why) && step(fs.fchmod(fd, file.mode) == 0, "设定权限", why) &&
        step(filler.fill(path, fd, filler.context), "写入", why) && step(fs.fsync(fd) == 0, "同步", why);
    bool closed = fs.close(fd) == 0;
    ok = ok && step(closed, "关闭", why);
    ok = ok && step(rename_into_place(place, temporary), "改名", why);
    if (!ok) {
        fs.unlinkat(place.folder, temporary, 0);
        return save_outcome::failed;
    }
    fs.fsync(place.folder);
    return save_outcome::saved;
}

// The save into an open folder; the caller's step, if any, runs once the
// file there is known to be one the save may replace.
save_outcome save_in(const save_place& place, const file_filler& filler, folder_step first,
                     save_failure& why) {
    replaced_file file;
    if (save_outcome seen = look_at(place, file, why); seen != save_outcome::saved)
        return seen;
    if (first && !first(place, why))
        return save_outcome::failed;
    return replace_file(place, filler, file, why);
}

// A folder to write into. One that may be entered but not read (mode 0733)
// is opened for its path only: its files can still be made and renamed, but
// it cannot be synced.
int open_folder(const char* folder) {
    int fd = fs.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0 && errno == EACCES)
        fd = fs.open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    return fd;
}

constexpr int most_links = 40;  // as the system follows them in a path

// The file's name with kept_ending, into kept (PATH_MAX bytes).
bool kept_name(const char* name, char* kept) {
    std::size_t size = std::strlen(name);
    std::size_t ending = std::strlen(kept_ending);
    if (size + ending >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::string_view(name).copy(kept, size);
    std::memcpy(kept + size, kept_ending, ending + 1);
    return true;
}

// A second name for the file, a new temporary one, into temporary: 0, or the
// system's reason it could not be made.
int link_to_temporary(const save_place& place, char* temporary) {
    constexpr int tries = 100;
    for (int t = 0; t < tries; ++t) {
        std::memcpy(temporary, temporary_name, std::strlen(temporary_name) + 1);
        fill_in_letters(temporary);
        if (fs.linkat(place.folder, place.name, place.folder, temporary, 0) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The file system will not give a file a second name (FAT, a file of another
// user's under protected hard links, a file of too many names).
bool links_refused(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

unsigned char copy_buffer[65536];  // a kept file's bytes on their way, where links are refused

bool copy_bytes(int from, int to) {
    for (;;) {
        ssize_t got = read_up_to(from, copy_buffer, sizeof copy_buffer);
        if (got <= 0)
            return got == 0;
        if (!write_all(to, copy_buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

// A copy of the file, of its permission bits and owner, in a new temporary
// file, synced; false with why filled in, and no temporary file left.
bool copy_to_temporary(const save_place& place, const struct stat& file, char* temporary, save_failure& why) {
    int from =
        fs.openat(place.folder, place.name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (!step(from >= 0, "读取原文件", why))
        return false;
    int to = make_temporary(place.folder, temporary);
    bool ok = step(to >= 0, "创建临时文件", why);
    if (ok) {
        replaced_file original{true, file.st_uid, file.st_gid, file.st_mode & 0777};
        ok = step(give_owner(to, original), "设定属主", why) &&
             step(fs.fchmod(to, original.mode) == 0, "设定权限", why) &&
             step(copy_bytes(from, to), "复制原文件", why) && step(fs.fsync(to) == 0, "同步", why);
        bool closed = fs.close(to) == 0;
        ok = ok && step(closed, "关闭", why);
        if (!ok)
            fs.unlinkat(place.folder, temporary, 0);
    }
    fs.close(from);
    return ok;
}

// The file under a temporary name of its own: linked, or where links are
// refused, copied.
bool second_file(const save_place& place, const struct stat& file, char* temporary, save_failure& why) {
    int error = link_to_temporary(place, temporary);
    if (error == 0)
        return true;
    if (links_refused(error))
        return copy_to_temporary(place, file, temporary, why);
    errno = error;
    return step(false, "建立链接", why);
}

// The save of save_file_by, after a step of the caller's in the folder.
save_outcome save_through(const char* path, const file_filler& filler, folder_step first, save_failure* why) {
    save_failure unused;
    save_failure& reason = why ? *why : unused;
    char folder_name[PATH_MAX];
    char name[PATH_MAX];
    if (!place_of_file(path, folder_name, name))
        return fail(reason, "打开", errno, save_outcome::cannot_open);
    int folder = open_folder(folder_name);
    if (folder < 0)
        return fail(reason, "打开", errno, save_outcome::cannot_open);
    save_place place{folder, folder_name, name};
    save_outcome outcome = save_in(place, filler, first, reason);
    fs.close(folder);
    return outcome;
}

// The first image_bytes bytes of the file name in the folder (AT_FDCWD for
// a path): what is not a regular file is never opened, so that nothing
// waits on it.
image_read read_in(int folder, const char* name, unsigned char* image) {
    image_read result;
    struct stat st {};
    if (fs.fstatat(folder, name, &st, 0) == 0 && !S_ISREG(st.st_mode)) {
        result.outcome = load_outcome::not_a_file;
        return result;
    }
    int fd = fs.openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result = read_image_from(fd, image);
    fs.close(fd);
    return result;
}

}  // namespace

bool follow_links(const char* path, char* real) {
    if (!copy_path(path, real))
        return false;
    for (int hops = 0; hops < most_links; ++hops) {
        char target[PATH_MAX];
        ssize_t n = fs.readlink(real, target, sizeof target);
        if (n < 0)  // not a link, or nothing there: the name to write is this one
            return true;
        auto length = static_cast<std::size_t>(n);
        if (length == sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        target[length] = '\0';
        std::string_view folder = folder_part(real);
        if (target[0] == '/' || std::strchr(real, '/') == nullptr) {
            std::memcpy(real, target, length + 1);
            continue;
        }
        if (folder.size() + 1 + length >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::size_t at = folder == "/" ? 0 : folder.size();
        real[at] = '/';
        std::memcpy(real + at + 1, target, length + 1);
    }
    errno = ELOOP;
    return false;
}

bool folder_of_file(const char* path, char* folder) {
    char real[PATH_MAX];
    return follow_links(path, real) && copy_path(folder_part(real), folder);
}

bool place_of_file(const char* path, char* folder, char* name) {
    char real[PATH_MAX];
    if (!follow_links(path, real) || !copy_path(folder_part(real), folder) ||
        !copy_path(name_part(real), name))
        return false;
    if (*name == '\0') {  // a name that ends in a slash names a folder
        errno = EISDIR;
        return false;
    }
    return true;
}

save_outcome save_image(const char* path, const unsigned char* image, save_failure* why) {
    return save_file(path, image, image_bytes, why);
}

save_outcome save_file(const char* path, const void* data, std::size_t size, save_failure* why) {
    bytes_to_write bytes{static_cast<const unsigned char*>(data), size};
    return save_file_by(path, {write_bytes, &bytes}, why);
}

save_outcome save_file_by(const char* path, const file_filler& filler, save_failure* why) {
    return save_through(path, filler, nullptr, why);
}

save_outcome save_image_after(const char* path, const unsigned char* image, folder_step first,
                              save_failure* why) {
    bytes_to_write bytes{image, image_bytes};
    return save_through(path, {write_bytes, &bytes}, first, why);
}

save_outcome save_image_in(const save_place& place, const unsigned char* image, save_failure* why) {
    save_failure unused;
    bytes_to_write bytes{image, image_bytes};
    return save_in(place, {write_bytes, &bytes}, nullptr, why ? *why : unused);
}

keep_outcome keep_replaced_file(const save_place& place, save_failure* why) {
    save_failure unused;
    save_failure& reason = why ? *why : unused;
    struct stat file {};
    if (fs.fstatat(place.folder, place.name, &file, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return keep_outcome::nothing_there;
        step(false, "查看", reason);
        return keep_outcome::failed;
    }
    if (!S_ISREG(file.st_mode))  // the save refuses it
        return keep_outcome::nothing_there;
    char kept[PATH_MAX];
    if (!step(kept_name(place.name, kept), "命名", reason))
        return keep_outcome::failed;
    struct stat older {};
    bool had_older = fs.fstatat(place.folder, kept, &older, AT_SYMLINK_NOFOLLOW) == 0;
    if (had_older && older.st_dev == file.st_dev && older.st_ino == file.st_ino)
        return keep_outcome::kept;  // by a save that failed after keeping it
    char temporary[sizeof ".jianli-XXXXXX.tmp"];
    if (!second_file(place, file, temporary, reason))
        return keep_outcome::failed;
    if (!step(fs.renameat(place.folder, temporary, place.folder, kept) == 0, "改名", reason)) {
        fs.unlinkat(place.folder, temporary, 0);
        return keep_outcome::failed;
    }
    fs.fsync(place.folder);
    return had_older ? keep_outcome::kept_over_older : keep_outcome::kept;
}

image_read read_image(const char* path, unsigned char* image) { return read_in(AT_FDCWD, path, image); }

image_read read_image_after(const char* path, unsigned char* image, folder_step first) {
    image_read result;
    char folder_name[PATH_MAX];
    char name[PATH_MAX];
    if (!place_of_file(path, folder_name, name)) {
        result.error = errno;
        return result;
    }
    int folder = open_folder(folder_name);
    if (folder < 0) {
        result.error = errno;
        return result;
    }
    save_failure why;
    if (first({folder, folder_name, name}, why))
        result = read_in(folder, name, image);
    else
        result.error = why.error;
    fs.close(folder);
    return result;
}

image_read read_image_from(int fd, unsigned char* image) {
    image_read result;
    struct stat st {};
    if (fs.fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (!S_ISREG(st.st_mode)) {  // put there since the look above
        result.outcome = load_outcome::not_a_file;
    } else if (ssize_t got = read_up_to(fd, image, image_bytes); got < 0) {
        result.outcome = load_outcome::read_failed;
        result.error = errno;
    } else {
        result.length = static_cast<std::size_t>(got);
        result.outcome = result.length == image_bytes ? load_outcome::loaded : load_outcome::too_short;
        if (result.outcome == load_outcome::loaded && st.st_size > got)
            result.length = static_cast<std::size_t>(st.st_size);
    }
    return result;
}
