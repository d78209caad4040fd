#include "datafile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "结构体.h"

namespace {

// The text fields lie in the record as they lie in the file, so they travel
// as one run of bytes behind the id.
constexpr std::size_t texts_offset = 4;
constexpr std::size_t texts_bytes = 295;
static_assert(offsetof(struct person, name) == texts_offset);
static_assert(offsetof(struct person, advantage) == 189);
static_assert(offsetof(struct person, tip) + sizeof(person[0].tip) == texts_offset + texts_bytes);
static_assert(sizeof(struct person) == record_bytes);

void encode_record(const struct person& slot, unsigned char* out) {
    auto id = static_cast<std::uint32_t>(slot.id);
    for (int b = 0; b < 4; ++b)
        out[b] = static_cast<unsigned char>(id >> (8 * b));
    std::memcpy(out + texts_offset, reinterpret_cast<const unsigned char*>(&slot) + texts_offset,
                texts_bytes);
    out[record_bytes - 1] = 0;
}

void decode_record(const unsigned char* in, struct person& slot) {
    std::uint32_t id = 0;
    for (int b = 0; b < 4; ++b)
        id |= std::uint32_t{in[b]} << (8 * b);
    slot.id = static_cast<std::int32_t>(id);
    std::memcpy(reinterpret_cast<unsigned char*>(&slot) + texts_offset, in + texts_offset, texts_bytes);
}

unsigned char transfer[image_bytes];  // the image on its way to or from the file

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

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the new file is in place either way, so the result is not used.
void sync_directory() {
    int dir = fs.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return;
    fs.fsync(dir);
    fs.close(dir);
}

// Opens the data file for writing without truncating it, creating it when
// it is absent; created tells which.
int open_data_file(bool& created) {
    created = false;
    int fd = fs.open(data_file_name, O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = fs.open(data_file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    return fd;
}

// Writes the image to a new temporary file with the given permission bits
// and renames it over the data file; on any failure the temporary file goes.
bool replace_data_file(mode_t mode) {
    char temp_name[] = ".简历txt.XXXXXX";
    int fd = fs.mkstemp(temp_name);
    if (fd < 0)
        return false;
    bool ok = fs.fchmod(fd, mode) == 0 && write_all(fd, transfer, image_bytes) && fs.fsync(fd) == 0;
    ok = fs.close(fd) == 0 && ok;
    ok = ok && fs.rename(temp_name, data_file_name) == 0;
    if (!ok) {
        fs.unlink(temp_name);
        return false;
    }
    sync_directory();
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

void encode_table(unsigned char* image) {
    for (int k = 0; k < slot_count; ++k)
        encode_record(person[k], image + record_bytes * static_cast<std::size_t>(k));
}

void decode_table(const unsigned char* image) {
    for (int k = 0; k < slot_count; ++k)
        decode_record(image + record_bytes * static_cast<std::size_t>(k), person[k]);
}

// The data file must open for writing before anything else is done; its
// permission bits (or the default ones, when it is new) pass on to the file
// that replaces it. A file this save created is removed again if the save
// fails, so that a failure leaves the directory as it was.
save_outcome save_table() {
    bool created = false;
    int fd = open_data_file(created);
    if (fd < 0)
        return save_outcome::cannot_open;
    struct stat st {};
    bool ok = fs.fstat(fd, &st) == 0;
    fs.close(fd);
    if (ok) {
        encode_table(transfer);
        ok = replace_data_file(st.st_mode & 07777);
    }
    if (!ok && created)
        fs.unlink(data_file_name);
    return ok ? save_outcome::saved : save_outcome::failed;
}

load_outcome load_table() {
    int fd = fs.open(data_file_name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return load_outcome::cannot_open;
    struct stat st {};
    if (fs.fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        fs.close(fd);
        return load_outcome::cannot_open;
    }
    ssize_t got = read_up_to(fd, transfer, image_bytes);
    fs.close(fd);
    if (got != static_cast<ssize_t>(image_bytes))
        return load_outcome::failed;
    decode_table(transfer);
    return load_outcome::loaded;
}
