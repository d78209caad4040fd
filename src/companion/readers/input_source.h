// The input of an import, read piece by piece as UTF-8: a file, a pipe or
// standard input, converted from another encoding by iconv on the way.
#pragma once

#include <iconv.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jd {

// Opens a file that must be a regular one (a document) as the target is
// opened: without waiting on a FIFO or a device, its kind looked at on the
// descriptor, so that one put in the place of a file listed or looked at
// before is refused too. The descriptor (close-on-exec); or why not, as a
// message's text.
std::optional<std::string> open_regular_file(const std::string& path, int& fd);

// An iconv conversion to UTF-8, closed when it goes.
class utf8_converter {
public:
    utf8_converter() = default;
    utf8_converter(const utf8_converter&) = delete;
    utf8_converter& operator=(const utf8_converter&) = delete;
    ~utf8_converter();

    // From the named encoding; false when iconv does not know it.
    bool open(const std::string& encoding);
    bool active() const { return active_; }
    iconv_t handle() const { return handle_; }
    const std::string& encoding() const { return encoding_; }

private:
    iconv_t handle_{};
    std::string encoding_;
    bool active_ = false;
};

class input_source {
public:
    enum class state {
        reading,  // more may come
        ended,    // the whole input was read
        refused,  // bytes the encoding does not have; problem() says where
        failed,   // a read failed; the reason is on standard error
    };

    input_source() = default;
    // The whole input, in memory, handed out in pieces of at most piece_bytes
    // (the tests divide it as reads of a pipe may).
    explicit input_source(std::string_view bytes, std::size_t piece_bytes = SIZE_MAX);
    input_source(const input_source&) = delete;
    input_source& operator=(const input_source&) = delete;
    ~input_source();

    // Opens the path ("-": standard input); false with the reason said. A
    // converter, when given, must outlive the source. Of a document, only a
    // regular file (open_regular_file); a table may come through a FIFO.
    enum class files { any, regular };
    bool open(const std::string& path, const utf8_converter* converter, files taken = files::any);
    // The file already open on fd, which the source then closes.
    void adopt(int fd, const std::string& path, const utf8_converter* converter);

    // The next piece of the input; empty when there is no more, and then
    // state() tells why.
    std::string_view next();
    state now() const { return state_; }

    // Where the encoding failed: the line and a message for it.
    std::size_t problem_line() const { return problem_line_; }
    const std::string& problem() const { return problem_; }

    const std::string& name() const { return name_; }  // how messages name the input
    const std::string& path() const { return path_; }
    int descriptor() const { return fd_; }  // of a file or standard input; -1 in memory

private:
    std::string_view read_raw();
    std::string_view convert(std::string_view raw);
    void count_lines(std::string_view text);

    static constexpr std::size_t chunk_bytes = 16384;
    int fd_ = -1;
    bool owns_fd_ = false;
    std::string_view memory_;  // the input when it is in memory, what is left of it
    bool in_memory_ = false;
    std::size_t piece_bytes_ = SIZE_MAX;
    const utf8_converter* converter_ = nullptr;
    state state_ = state::reading;
    std::string path_;
    std::string name_;
    char raw_[chunk_bytes + 8];  // read bytes, behind those of an unfinished character
    std::size_t carried_ = 0;    // bytes of an unfinished character kept at the front of raw_
    std::string converted_;
    std::size_t raw_offset_ = 0;       // input bytes before raw_
    std::size_t converted_lines_ = 0;  // line breaks in what they were converted to
    bool after_cr_ = false;            // that text ended in a CR
    std::size_t problem_line_ = 0;
    std::string problem_;
};

}  // namespace jd
