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
// Each session loads and saves in a folder held in memory behind the file
// system seam (memory_folder.h), so that a run costs what its two sessions
// cost: no system call, no disk to wait for, nothing allocated.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "memory_folder.h"
#include "record/datafile.h"
#include "record/结构体.h"
#include "register/session.h"
#include "scripted_port.h"

namespace {

namespace folder = memory_folder;

std::string last_saved_image(image_bytes, '\0');  // the table's image when a save last renamed
bool saved = false;                               // whether this session completed a save
scripted_port port;
std::string first_shown;
std::string start_file;  // the starting data file's bytes

int rename_and_remember(int from_folder, const char* from, int to_folder, const char* to) {
    int result = folder::renameat(from_folder, from, to_folder, to);
    if (result == 0) {
        encode_table(person, reinterpret_cast<unsigned char*>(last_saved_image.data()));
        saved = true;
    }
    return result;
}

struct start {
    bool has_file = false;   // whether a file is there at all, holding start_file
    bool directory = false;  // whether a directory is there instead
    std::size_t chunk = 1;
};

void set_the_scene(const start& s) {
    folder::clear();
    if (s.has_file)
        folder::put(data_file_name, folder::kind::file, start_file);
    else if (s.directory)
        folder::put(data_file_name, folder::kind::folder);
    std::memset(static_cast<void*>(person), 0, sizeof person);
    saved = false;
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
    std::string_view now;
    folder::kind there = folder::what_is(data_file_name, &now);
    if (s.directory != (there == folder::kind::folder))
        std::abort();
    if (there == folder::kind::file && (saved ? now != last_saved_image : now != start_file))
        std::abort();  // a mix, a short file, or a change nobody saved
    if (folder::names_in_use() > (there == folder::kind::none ? 0 : 1))
        std::abort();  // a temporary file left behind
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fs = folder::calls;
        fs.renameat = rename_and_remember;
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
    start_file.clear();
    if (flags & 1) {
        if (size < 3)
            return 0;
        std::size_t len = std::min(std::size_t{data[1]} | std::size_t{data[2]} << 8, size - 3);
        s.has_file = true;
        start_file.assign(reinterpret_cast<const char*>(data + 3), len);
        if (flags & 4)
            start_file.resize(image_bytes, '\0');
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
