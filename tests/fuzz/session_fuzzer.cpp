// Drives whole sessions in process from fuzz input and checks that each one
// ends, reads nothing after the end, answers the same however the input
// arrives, and leaves a data file that is either the one it started with
// or exactly the image of the table at its last save.
//
// Input: a first byte of flags, then an optional starting data file, then
// the operator's input.
//   bit 0     a data file "简历txt" is there at the start: two bytes of
//             little-endian length L follow, then L bytes
//   bit 1     with bit 0 clear: "简历txt" is a directory
//   bit 2     with bit 0: the file is a whole 60,000-byte image with the L
//             bytes at slot 0 (a short file otherwise)
//   bits 3-5  how many bytes one read hands out (1 to 65536)
//
// Each session runs in a scratch directory of its own, so give libFuzzer
// absolute paths for its corpus directories and -artifact_prefix.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "record/datafile.h"
#include "record/结构体.h"
#include "register/session.h"
#include "scripted_port.h"

namespace {

// Everything a run needs is made once and reused, so that a run costs what
// its two sessions cost: no allocation, and no call to the file system
// beyond the session's own and a few to set the scene and look at it.
std::string last_saved_image(image_bytes, '\0');  // the table's image when a save last renamed
bool saved = false;                               // whether this session completed a save
std::string found(image_bytes + 1, '\0');         // what the data file holds after a session
scripted_port port;
std::string first_shown;

int rename_and_remember(int from_folder, const char* from, int to_folder, const char* to) {
    int result = posix_file_system.renameat(from_folder, from, to_folder, to);
    if (result == 0) {
        encode_table(person, reinterpret_cast<unsigned char*>(last_saved_image.data()));
        saved = true;
    }
    return result;
}

// A sync waits for the disk and changes nothing a session shows or leaves.
int no_sync(int fd) { return fcntl(fd, F_GETFD) < 0 ? -1 : 0; }

// The data file's bytes (at most one more than an image), or none.
std::optional<std::string_view> data_file_bytes() {
    int fd = open(data_file_name, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::size_t got = 0;
    for (ssize_t n; got < found.size() && (n = read(fd, found.data() + got, found.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    close(fd);
    return std::string_view(found.data(), got);
}

bool only_the_data_file_is_there() {
    DIR* folder = opendir(".");
    bool only = true;
    while (struct dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            std::strcmp(entry->d_name, data_file_name) != 0)
            only = false;
    closedir(folder);
    return only;
}

struct start {
    std::string_view file;   // the starting data file's bytes
    bool has_file = false;   // whether a file is there at all
    bool whole = false;      // the bytes at slot 0 of a whole image, zeros after them
    bool directory = false;  // whether a directory is there instead
    std::size_t chunk = 1;
};

void write_all(int fd, const char* bytes, std::size_t len) {
    for (ssize_t n; len > 0 && (n = write(fd, bytes, len)) > 0;
         bytes += n, len -= static_cast<std::size_t>(n)) {
    }
}

void set_the_scene(const start& s) {
    if (unlink(data_file_name) != 0 && errno != ENOENT && rmdir(data_file_name) != 0)
        std::abort();
    if (s.has_file) {
        int fd = open(data_file_name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        write_all(fd, s.file.data(), s.file.size());
        if (s.whole && ftruncate(fd, image_bytes) != 0)
            std::abort();
        close(fd);
    } else if (s.directory && mkdir(data_file_name, 0755) != 0) {
        std::abort();
    }
    std::memset(static_cast<void*>(person), 0, sizeof person);
    saved = false;
}

// Whether the data file is the starting one, bytes and zero padding alike.
bool is_the_start(const start& s, std::string_view now) {
    static const std::string zeros(image_bytes, '\0');
    std::size_t size = s.whole ? image_bytes : s.file.size();
    return now.size() == size && now.substr(0, s.file.size()) == s.file &&
           now.substr(s.file.size()) == std::string_view(zeros).substr(0, size - s.file.size());
}

// Runs one session and checks what it left; the screens it showed are in port.output.
void run_checked(const start& s, const std::uint8_t* input, std::size_t size, std::size_t chunk) {
    set_the_scene(s);
    port.input.assign(reinterpret_cast<const char*>(input), size);
    port.taken = 0;
    port.reads_at_end = 0;
    port.output.clear();
    port.chunk = chunk;
    run_session(port);
    if (port.reads_at_end > 1)
        std::abort();  // read on after the input had ended
    struct stat st {};
    bool is_directory = lstat(data_file_name, &st) == 0 && S_ISDIR(st.st_mode);
    if (s.directory != is_directory)
        std::abort();
    if (!s.directory)
        if (std::optional<std::string_view> now = data_file_bytes())
            if (saved ? *now != last_saved_image : !is_the_start(s, *now))
                std::abort();  // a mix, a short file, or a change nobody saved
    if (!only_the_data_file_is_there())
        std::abort();  // a temporary file left behind
}

// A scratch directory of its own, in memory where the system has one.
void enter_scratch_dir() {
    char in_memory[] = "/dev/shm/jianli-fuzz-XXXXXX";
    char on_disk[] = "/tmp/jianli-fuzz-XXXXXX";
    const char* dir = mkdtemp(in_memory);
    if (!dir)
        dir = mkdtemp(on_disk);
    if (!dir || chdir(dir) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        enter_scratch_dir();
        fs.renameat = rename_and_remember;
        fs.fsync = no_sync;
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    static const std::size_t chunks[] = {1, 2, 3, 5, 8, 64, 4096, 65536};
    start s;
    std::uint8_t flags = data[0];
    s.chunk = chunks[(flags >> 3) & 7];
    std::size_t at = 1;
    if (flags & 1) {
        if (size < 3)
            return 0;
        std::size_t len = std::min(std::size_t{data[1]} | std::size_t{data[2]} << 8, size - 3);
        s.has_file = true;
        s.file = std::string_view(reinterpret_cast<const char*>(data + 3), len);
        s.whole = (flags & 4) != 0;
        if (s.whole)
            s.file = s.file.substr(0, image_bytes);
        at = 3 + len;
    } else {
        s.directory = (flags & 2) != 0;
    }
    run_checked(s, data + at, size - at, s.chunk);
    if (s.chunk == 65536)
        return 0;
    // However the bytes arrive, the lines and so the screens are the same.
    first_shown.swap(port.output);
    run_checked(s, data + at, size - at, 65536);
    if (port.output != first_shown)
        std::abort();
    return 0;
}
