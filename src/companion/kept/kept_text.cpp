/*
 * Builds the two parts of a kept text and reads one back. kept_header and laid_out_lines give the
 * naming line and the document's lines; first_line and after_first_line split a text at its first
 * line feed, and named_in takes the names from the former. read_kept_text checks the opened file
 * before reading it, and unread_reason puts its outcome and saved errno into words.
 */
#include "companion/kept/kept_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <fmt/format.h>

#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "record/shown_text.h"
#include "record/text_fields.h"

namespace jd {
namespace {

void append_one_line(std::string& out, std::string_view text) {
    for (char c : text)
        out += is_control_byte(static_cast<unsigned char>(c)) ? '?' : c;
}

// Reads the open file of that size to its end, or past the limit, into
// out; false on a failed read. A read that fills less than it asked for has
// come to the end: a file that grows since is read on.
bool read_all(int fd, std::size_t size, std::string& out, std::size_t limit) {
    std::size_t got = 0;
    constexpr std::size_t piece = std::size_t{64} * 1024;
    // One byte more than the size is asked for, so that an unchanged file ends in one short read:
    // of 100 bytes, 101 are asked for and 100 come.
    for (std::size_t ask = size + 1;; ask = piece) {
        out.resize(got + ask);
        ssize_t n = read(fd, &out[got], ask);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        got += static_cast<std::size_t>(n);
        // Past the limit the surplus stays in out, and its size tells the caller that the text is
        // too long.
        if (static_cast<std::size_t>(n) < ask || got > limit) {
            out.resize(got);
            return true;
        }
    }
}

}  // namespace

std::string kept_header(const struct person& resume) {
    std::string line = "# " + std::to_string(resume.id) + " ";
    append_one_line(line, text_of(resume, text_field_at<offsetof(struct person, name)>()));
    line += ' ';
    append_one_line(line, text_of(resume, text_field_at<offsetof(struct person, number)>()));
    return line;
}

std::string laid_out_lines(const document_text& text) {
    std::string out;
    for (const text_line& line : text.lines) {
        for (std::size_t k = 0; k < line.cells.size(); ++k)
            out.append(k == 0 ? "" : "\t").append(line.cells[k]);
        out += '\n';
    }
    return is_utf8(out) ? out : as_utf8(out);
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

std::string_view after_first_line(std::string_view text) {
    std::size_t end = text.find('\n');
    return end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
}

std::string_view named_in(std::string_view header) {
    // The search starts after "# ", so in "# 101 张三 13800001234" it stops at the blank after 101.
    std::size_t space = header.find(' ', 2);
    return space == std::string_view::npos ? std::string_view() : header.substr(space + 1);
}

kept_read read_kept_text(int folder, const char* name, std::string& out, int& error) {
    out.clear();
    // O_NOFOLLOW makes a link fail with ELOOP; O_NONBLOCK keeps a FIFO without a writer from
    // blocking the open.
    int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        if (error == ENOENT)
            return kept_read::missing;
        return error == ELOOP ? kept_read::not_a_file : kept_read::failed;
    }
    struct stat st {};
    kept_read outcome = kept_read::read;
    // The descriptor is checked, not the name, so the file checked is the file read.
    if (fstat(fd, &st) != 0) {
        error = errno;
        outcome = kept_read::failed;
    } else if (!S_ISREG(st.st_mode)) {
        outcome = kept_read::not_a_file;
    } else if (static_cast<std::size_t>(st.st_size) > kept_text_limit) {
        outcome = kept_read::too_long;
    } else {
        if (!read_all(fd, static_cast<std::size_t>(st.st_size), out, kept_text_limit)) {
            error = errno;
            outcome = kept_read::failed;
        } else if (out.size() > kept_text_limit) {
            // The file may have grown since fstat gave its size.
            outcome = kept_read::too_long;
        }
    }
    // errno is already copied to error, since close may change it.
    close(fd);
    return outcome;
}

std::string unread_reason(kept_read outcome, int error) {
    switch (outcome) {
    case kept_read::missing: return "不见了";
    case kept_read::not_a_file: return "不是普通文件（符号链接、文件夹或设备），没有读取";
    case kept_read::too_long: return fmt::format("超过 {} MB，不像保留的文字，没有读取", text_limit_mb);
    default: return "无法读取（" + system_reason(error) + "）";
    }
}

}  // namespace jd
