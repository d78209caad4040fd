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
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "record/datafile.h"
#include "record/结构体.h"
#include "register/session.h"
#include "scripted_port.h"

namespace {

namespace fsys = std::filesystem;

std::string last_saved_image;  // the table's image when a save last renamed
bool saved = false;            // whether this session completed a save

int rename_and_remember(int from_folder, const char* from, int to_folder, const char* to) {
    int result = posix_file_system.renameat(from_folder, from, to_folder, to);
    if (result == 0) {
        last_saved_image.assign(image_bytes, '\0');
        encode_table(person, reinterpret_cast<unsigned char*>(last_saved_image.data()));
        saved = true;
    }
    return result;
}

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct start {
    std::string file;        // the starting data file's bytes
    bool has_file = false;   // whether a file is there at all
    bool directory = false;  // whether a directory is there instead
    std::size_t chunk = 1;
};

void set_the_scene(const start& s) {
    fsys::remove_all(data_file_name);
    if (s.has_file)
        std::ofstream(data_file_name, std::ios::binary) << s.file;
    else if (s.directory)
        fsys::create_directory(data_file_name);
    std::memset(static_cast<void*>(person), 0, sizeof person);
    saved = false;
}

// Runs one session and checks what it left; the screens it showed.
std::string run_checked(const start& s, const std::uint8_t* input, std::size_t size, std::size_t chunk) {
    set_the_scene(s);
    scripted_port port;
    port.input.assign(reinterpret_cast<const char*>(input), size);
    port.chunk = chunk;
    run_session(port);
    if (port.reads_at_end > 1)
        std::abort();  // read on after the input had ended
    if (s.directory && !fsys::is_directory(data_file_name))
        std::abort();
    if (!s.directory && fsys::exists(data_file_name)) {
        std::string now = read_file(data_file_name);
        if (saved ? now != last_saved_image : now != s.file)
            std::abort();  // a mix, a short file, or a change nobody saved
    }
    for (const auto& entry : fsys::directory_iterator("."))
        if (entry.path().filename() != data_file_name)
            std::abort();  // a temporary file left behind
    return port.output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool in_scratch_dir = [] {
        char dir_template[] = "/tmp/jianli-fuzz-XXXXXX";
        fsys::current_path(mkdtemp(dir_template));
        fs.renameat = rename_and_remember;
        return true;
    }();
    (void)in_scratch_dir;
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
        s.file.assign(reinterpret_cast<const char*>(data + 3), len);
        if (flags & 4)
            s.file.resize(image_bytes, '\0');
        at = 3 + len;
    } else {
        s.directory = (flags & 2) != 0;
    }
    std::string shown = run_checked(s, data + at, size - at, s.chunk);
    // However the bytes arrive, the lines and so the screens are the same.
    if (s.chunk != 65536 && run_checked(s, data + at, size - at, 65536) != shown)
        std::abort();
    return 0;
}
