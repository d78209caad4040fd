#include "record/datafile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The text fields and the pad byte lie in the record as they lie in the
// file, so they travel as one run of bytes behind the id.
constexpr std::size_t texts_offset = 4;
constexpr std::size_t texts_bytes = record_bytes - texts_offset;
static_assert(offsetof(struct person, name) == texts_offset);
static_assert(offsetof(struct person, advantage) == 189);
static_assert(offsetof(struct person, pad) == record_bytes - 1);
static_assert(sizeof(struct person) == record_bytes);

unsigned char transfer[image_bytes];  // the table's image on its way to or from the file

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

// True when something other than a regular file stands at path: a folder,
// FIFO, device or socket, which is never opened, so that nothing waits on it.
bool holds_other_than_a_file(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the new file is in place either way, so the result is not used.
void sync_directory(const char* directory) {
    int dir = fs.open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return;
    fs.fsync(dir);
    fs.close(dir);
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

// Learns whether the real file may be written, and what it is, without
// changing it, waiting on it or creating it: saved when the save may go on,
// else the outcome it ends with.
save_outcome look_at(const char* real, replaced_file& file, save_failure& why) {
    if (holds_other_than_a_file(real))
        return fail(why, "打开", 0, save_outcome::cannot_open);
    int fd = fs.open(real, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT) {
        file.mode = default_file_mode();
        return save_outcome::saved;
    }
    if (fd < 0)
        return fail(why, "打开", errno, save_outcome::cannot_open);
    struct stat st {};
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

// Fills a new temporary file beside the real one and renames it over the
// real one; on any failure the temporary file goes.
save_outcome replace_file(const char* real, const file_filler& filler, const replaced_file& file,
                          save_failure& why) {
    char folder[PATH_MAX];
    char temporary[PATH_MAX];
    constexpr std::string_view short_name = temporary_name;
    if (!copy_path(folder_part(real), folder) || std::strlen(folder) + 1 + short_name.size() >= PATH_MAX)
        return fail(why, "创建临时文件", ENAMETOOLONG, save_outcome::cannot_open);
    std::size_t folder_size = std::strlen(folder);
    std::memcpy(temporary, folder, folder_size);
    temporary[folder_size] = '/';
    std::memcpy(temporary + folder_size + 1, short_name.data(), short_name.size());
    temporary[folder_size + 1 + short_name.size()] = '\0';
    int fd = fs.mkstemps(temporary, static_cast<int>(short_name.size() - short_name.rfind('X') - 1));
    if (fd < 0)  // where no file is yet, this is the test that one can be made
        return fail(why, "创建临时文件", errno,
                    file.exists ? save_outcome::failed : save_outcome::cannot_open);
    bool ok =
        step(give_owner(fd, file), "设定属主", why) && step(fs.fchmod(fd, file.mode) == 0, "设定权限", why) &&
        step(filler.fill(temporary, fd, filler.context), "写入", why) && step(fs.fsync(fd) == 0, "同步", why);
    bool closed = fs.close(fd) == 0;
    ok = ok && step(closed, "关闭", why);
    ok = ok && step(fs.rename(temporary, real) == 0, "改名", why);
    if (!ok) {
        fs.unlink(temporary);
        return save_outcome::failed;
    }
    sync_directory(folder);
    return save_outcome::saved;
}

constexpr int most_links = 40;  // as the system follows them in a path

}  // namespace

const file_system posix_file_system{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::mkstemps,
    ::read,
    ::write,
    ::fstat,
    ::fchown,
    ::fchmod,
    ::fsync,
    ::close,
    ::rename,
    ::unlink,
};
file_system fs = posix_file_system;

void encode_record(const struct person& slot, unsigned char* out) {
    auto id = static_cast<std::uint32_t>(slot.id);
    for (std::size_t b = 0; b < 4; ++b)
        out[b] = static_cast<unsigned char>(id >> (8 * b));
    std::memcpy(out + texts_offset, reinterpret_cast<const unsigned char*>(&slot) + texts_offset,
                texts_bytes);
}

void decode_record(const unsigned char* in, struct person& slot) {
    std::uint32_t id = 0;
    for (std::size_t b = 0; b < 4; ++b)
        id |= std::uint32_t{in[b]} << (8 * b);
    slot.id = static_cast<std::int32_t>(id);
    std::memcpy(reinterpret_cast<unsigned char*>(&slot) + texts_offset, in + texts_offset, texts_bytes);
}

void encode_table(const person_table& slots, unsigned char* image) {
    for (std::size_t k = 0; k < slot_count; ++k)
        encode_record(slots[k], image + record_bytes * k);
}

void decode_table(const unsigned char* image, person_table& slots) {
    for (std::size_t k = 0; k < slot_count; ++k)
        decode_record(image + record_bytes * k, slots[k]);
}

bool follow_links(const char* path, char* real) {
    if (!copy_path(path, real))
        return false;
    for (int hops = 0; hops < most_links; ++hops) {
        char target[PATH_MAX];
        ssize_t n = ::readlink(real, target, sizeof target);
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

bool hold_shared_lock(const char* folder) {
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    for (;;) {
        if (::flock(fd, LOCK_SH) == 0)
            return true;  // fd stays open: the lock lasts as long as the process
        if (errno != EINTR)
            break;
    }
    ::close(fd);
    return false;
}

save_outcome save_image(const char* path, const unsigned char* image, save_failure* why) {
    return save_file(path, image, image_bytes, why);
}

save_outcome save_file(const char* path, const void* data, std::size_t size, save_failure* why) {
    bytes_to_write bytes{static_cast<const unsigned char*>(data), size};
    return save_file_by(path, {write_bytes, &bytes}, why);
}

save_outcome save_file_by(const char* path, const file_filler& filler, save_failure* why) {
    save_failure unused;
    save_failure& reason = why ? *why : unused;
    char real[PATH_MAX];
    if (!follow_links(path, real))
        return fail(reason, "打开", errno, save_outcome::cannot_open);
    replaced_file file;
    if (save_outcome seen = look_at(real, file, reason); seen != save_outcome::saved)
        return seen;
    return replace_file(real, filler, file, reason);
}

image_read read_image(const char* path, unsigned char* image) {
    image_read result;
    if (holds_other_than_a_file(path)) {
        result.outcome = load_outcome::not_a_file;
        return result;
    }
    int fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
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
    fs.close(fd);
    return result;
}

save_outcome save_table() {
    encode_table(person, transfer);
    return save_image(data_file_name, transfer);
}

load_outcome load_table() {
    load_outcome outcome = read_image(data_file_name, transfer).outcome;
    if (outcome == load_outcome::loaded)
        decode_table(transfer, person);
    return outcome;
}
