#include "datafile.h"

#include <fcntl.h>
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

// Counts the bytes left in the file; false on a failed read.
bool count_rest(int fd, std::size_t& count) {
    unsigned char scratch[4096];
    for (;;) {
        ssize_t n = read_up_to(fd, scratch, sizeof scratch);
        if (n < 0)
            return false;
        count += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < sizeof scratch)
            return true;
    }
}

// The directory part of path ("." when it has none) and the name of a new
// temporary file beside it; false when the path is too long for the buffers.
struct paths_beside {
    char directory[PATH_MAX];
    char temporary[PATH_MAX];
};
bool place_beside(const char* path, paths_beside& out) {
    std::string_view whole(path);
    std::size_t slash = whole.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? "." : whole.substr(0, slash == 0 ? 1 : slash);
    std::string_view base = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    std::string_view prefix = slash == std::string_view::npos ? "" : whole.substr(0, slash + 1);
    if (base.empty() || dir.size() >= sizeof out.directory ||
        prefix.size() + base.size() + 9 >= sizeof out.temporary)
        return false;
    std::snprintf(out.directory, sizeof out.directory, "%.*s", static_cast<int>(dir.size()), dir.data());
    std::snprintf(out.temporary, sizeof out.temporary, "%.*s.%.*s.XXXXXX", static_cast<int>(prefix.size()),
                  prefix.data(), static_cast<int>(base.size()), base.data());
    return true;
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

// Opens the file for writing without truncating it, creating it when it is
// absent; created tells which.
int open_for_writing(const char* path, bool& created) {
    created = false;
    int fd = fs.open(path, O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    return fd;
}

// Writes the bytes to a new temporary file with the given permission bits
// and renames it over the file; on any failure the temporary file goes.
bool replace_file(const char* path, paths_beside& beside, const unsigned char* data, std::size_t size,
                  mode_t mode) {
    int fd = fs.mkstemp(beside.temporary);
    if (fd < 0)
        return false;
    bool ok = fs.fchmod(fd, mode) == 0 && write_all(fd, data, size) && fs.fsync(fd) == 0;
    ok = fs.close(fd) == 0 && ok;
    ok = ok && fs.rename(beside.temporary, path) == 0;
    if (!ok) {
        fs.unlink(beside.temporary);
        return false;
    }
    sync_directory(beside.directory);
    return true;
}

}  // namespace

const file_system posix_file_system{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::mkstemp,
    ::read,
    ::write,
    ::fstat,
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

void encode_table(unsigned char* image) {
    for (int k = 0; k < slot_count; ++k)
        encode_record(person[k], image + record_bytes * static_cast<std::size_t>(k));
}

void decode_table(const unsigned char* image) {
    for (int k = 0; k < slot_count; ++k)
        decode_record(image + record_bytes * static_cast<std::size_t>(k), person[k]);
}

// The file must open for writing before anything else is done; its
// permission bits (or the default ones, when it is new) pass on to the file
// that replaces it.
save_outcome save_image(const char* path, const unsigned char* image) {
    return save_file(path, image, image_bytes);
}

save_outcome save_file(const char* path, const void* data, std::size_t size) {
    bool created = false;
    int fd = open_for_writing(path, created);
    if (fd < 0)
        return save_outcome::cannot_open;
    struct stat st {};
    bool ok = fs.fstat(fd, &st) == 0;
    fs.close(fd);
    paths_beside beside{};
    ok = ok && place_beside(path, beside) &&
         replace_file(path, beside, static_cast<const unsigned char*>(data), size, st.st_mode & 07777);
    if (!ok && created)
        fs.unlink(path);
    return ok ? save_outcome::saved : save_outcome::failed;
}

load_outcome read_image(const char* path, unsigned char* image, std::size_t* length) {
    int fd = fs.open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return load_outcome::cannot_open;
    struct stat st {};
    if (fs.fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        fs.close(fd);
        return load_outcome::cannot_open;
    }
    ssize_t got = read_up_to(fd, image, image_bytes);
    bool ok = got >= 0;
    if (ok && length) {
        *length = static_cast<std::size_t>(got);
        ok = static_cast<std::size_t>(got) < image_bytes || count_rest(fd, *length);
    }
    if (!ok && length)
        *length = read_failed;
    fs.close(fd);
    return ok && got == static_cast<ssize_t>(image_bytes) ? load_outcome::loaded : load_outcome::failed;
}

save_outcome save_table() {
    encode_table(transfer);
    return save_image(data_file_name, transfer);
}

load_outcome load_table() {
    if (load_outcome outcome = read_image(data_file_name, transfer); outcome != load_outcome::loaded)
        return outcome;
    decode_table(transfer);
    return load_outcome::loaded;
}
