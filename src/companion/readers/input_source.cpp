/*
 * Reads bytes from memory or a descriptor and hands them out in pieces, through iconv when a
 * converter is active. open() or adopt() sets the descriptor, and next() then moves the state from
 * reading to ended, refused or failed, none of which it leaves again. A piece is a view into raw_,
 * converted_ or the caller's memory; for a descriptor the next call overwrites it. Bytes of a
 * character cut off by a read wait at the front of raw_ for the following one.
 */
#include "companion/readers/input_source.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "companion/messages.h"
#include "companion/standard_streams.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// How iconv tells that it cannot convert from an encoding: (iconv_t)-1.
// NOLINTNEXTLINE(performance-no-int-to-ptr,misc-misplaced-const)
const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);

}  // namespace

// On success fd is open and the caller's to close; on failure it is -1 and nothing is left open.
std::optional<std::string> open_regular_file(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "无法打开（" + system_reason(errno) + "）";
    struct stat st {};
    std::optional<std::string> why;
    if (fstat(fd, &st) != 0)
        why = "无法读取（" + system_reason(errno) + "）";
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? std::string("是一个文件夹，不是文档") : not_a_regular_file(false);
    // The reason was put into words above, before close() can change errno.
    if (why) {
        ::close(fd);
        fd = -1;
    }
    return why;
}

utf8_converter::~utf8_converter() {
    if (active_)
        iconv_close(handle_);
}

// On failure handle_ is no converter at all, and active_ keeps the destructor from closing it.
bool utf8_converter::open(const std::string& encoding) {
    encoding_ = encoding;
    handle_ = iconv_open("UTF-8", encoding.c_str());
    active_ = handle_ != no_converter;
    return active_;
}

input_source::input_source(std::string_view bytes, std::size_t piece_bytes)
    : memory_(bytes), in_memory_(true), piece_bytes_(piece_bytes), name_("输入") {}

input_source::~input_source() {
    if (owns_fd_)
        ::close(fd_);
}

void input_source::adopt(int fd, const std::string& path, const utf8_converter* converter) {
    path_ = path;
    // An inactive converter counts as none, and the bytes then pass through unchanged.
    converter_ = converter && converter->active() ? converter : nullptr;
    name_ = shown(path);
    fd_ = fd;
    owns_fd_ = true;
}

bool input_source::open(const std::string& path, const utf8_converter* converter, files taken) {
    path_ = path;
    converter_ = converter && converter->active() ? converter : nullptr;
    name_ = path == "-" ? "标准输入" : shown(path);
    if (path == "-" && standard_input_was_closed()) {
        say(name_ + ": 已关闭，没有可以导入的内容；用 < 文件 或管道给出输入，或者给出输入文件的名字");
        return false;
    }
    if (path == "-") {
        // owns_fd_ stays false, so the destructor leaves standard input open.
        fd_ = STDIN_FILENO;
    } else if (taken == files::regular) {
        if (std::optional<std::string> why = open_regular_file(path, fd_)) {
            say(name_ + ": " + *why);
            return false;
        }
        owns_fd_ = true;
    } else {
        // Without O_NONBLOCK, opening a FIFO waits for its writer.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            say(name_ + ": " + "无法打开：" + system_reason(errno));
            return false;
        }
        owns_fd_ = true;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        say(name_ + ": 无法读取：" + system_reason(errno));
        return false;
    }
    // Needed for standard input too, which a shell can redirect from a directory. A descriptor
    // opened above is closed by the destructor.
    if (S_ISDIR(st.st_mode)) {
        say(name_ + ": 是一个目录，不是要导入的文件");
        return false;
    }
    return true;
}

std::string_view input_source::read_raw() {
    for (;;) {
        // New bytes go behind the carried ones. The 8 extra bytes of raw_ are the room for those,
        // so that a full chunk still fits.
        ssize_t n = ::read(fd_, raw_ + carried_, chunk_bytes);
        if (n >= 0)
            return {raw_, carried_ + static_cast<std::size_t>(n)};
        if (errno != EINTR) {
            say(name_ + ": 读取失败：" + system_reason(errno) + "；什么都没有写入");
            state_ = state::failed;
            return {};
        }
    }
}

// An empty piece alone does not mean the end: a read that brings only part of a character converts
// to nothing while the state is still reading. Callers must look at now().
std::string_view input_source::next() {
    if (state_ != state::reading)
        return {};
    if (in_memory_) {
        std::string_view piece = memory_.substr(0, piece_bytes_);
        memory_.remove_prefix(piece.size());
        // Memory ends together with its last piece: "abcdef" in pieces of 4 gives "abcd" while
        // reading, then "ef" with the state ended. A descriptor ends only at a later read of no
        // bytes.
        if (memory_.empty())
            state_ = state::ended;
        return piece;
    }
    std::string_view raw = read_raw();
    if (state_ != state::reading)
        return {};
    // Nothing came in behind the carried bytes, so read() returned 0.
    bool at_end = raw.size() == carried_;
    if (!converter_) {
        if (at_end)
            state_ = state::ended;
        return raw;
    }
    // With bytes still carried, convert() must run once more to report the character the input
    // breaks off in.
    if (at_end && carried_ == 0) {
        state_ = state::ended;
        return {};
    }
    return convert(raw);
}

// Converts what was read; an unfinished character at the end waits for the
// next read, unless the input ends there.
std::string_view input_source::convert(std::string_view raw) {
    bool at_end = raw.size() == carried_;
    converted_.clear();
    char* in = raw_;
    std::size_t in_left = raw.size();
    char buffer[4096];
    while (in_left > 0) {
        char* out = buffer;
        std::size_t room = sizeof buffer;
        std::size_t result = iconv(converter_->handle(), &in, &in_left, &out, &room);
        converted_.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means that buffer is full; its content is already appended, and iconv goes on
        // where it stopped.
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL && !at_end)
            break;
        // The text before the bad byte is counted first, so that the line is right, and is still
        // returned. If 16383 bytes were used up and one was carried, a failure at offset 0 is
        // reported as byte 16384.
        auto offset = static_cast<std::size_t>(in - raw_);
        count_lines(converted_);
        problem_line_ = 1 + converted_lines_;
        problem_ = fmt::format("第 {} 字节起不是有效的 {} 文字", raw_offset_ + offset + 1,
                               shown(converter_->encoding()));
        state_ = state::refused;
        return converted_;
    }
    raw_offset_ += static_cast<std::size_t>(in - raw_);
    count_lines(converted_);
    // The source and target may overlap, hence memmove. raw_offset_ grew only by the bytes used
    // up, so the carried ones are not counted twice.
    std::memmove(raw_, in, in_left);
    carried_ = in_left;
    if (at_end)
        state_ = state::ended;
    return converted_;
}

// Counts the line breaks of the converted text as the CSV reader counts
// lines: CR LF, LF and CR each end one. The bytes of the encoding are no
// guide: in UTF-16, 上 (U+4E0A) holds the byte of a line feed.
void input_source::count_lines(std::string_view text) {
    // after_cr_ lasts between calls, so a CR LF split over two pieces counts once: "a\r" adds 1
    // and a following "\nb" adds 0.
    for (char c : text) {
        converted_lines_ += c == '\r' || (c == '\n' && !after_cr_) ? 1U : 0U;
        after_cr_ = c == '\r';
    }
}

}  // namespace jd
