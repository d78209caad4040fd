/*
 * Reads a data file into a table and makes bytes of unknown quality fit to print. Text handling
 * rests on for_each_character, which splits a string into well-formed characters and ill-formed
 * stretches, the latter passed on with code point -1; replacing, case folding and measuring width
 * are callbacks on that walk. For display, append_shown masks control bytes first and repairs the
 * UTF-8 afterwards. Messages go to standard error through say, so they stay out of the results on
 * standard output.
 */
#include "data/common.h"

#include <sys/stat.h>
#include <utf8proc.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iostream>

#include "datafile.h"
#include "shown_text.h"

namespace jd {

void say(std::string_view message) { std::cerr << "jianli-data: " << message << '\n'; }

// Slots are counted from 0 in the code and from 1 in messages: index 0 is shown as 位置 1.
std::string where(int slot_index, const struct person& record) {
    return "位置 " + std::to_string(slot_index + 1) + ", 编号 " + std::to_string(record.id);
}

// Output is buffered, so a full disk or a closed pipe may show only at the flush. Call this after
// the last output; a failed stream overrides the status passed in.
int finish(int status) {
    std::cout.flush();
    if (!std::cout) {
        say("写入标准输出失败");
        return trouble;
    }
    return status;
}

std::string output_buffer() {
    std::string empty;
    empty.reserve(4 * image_bytes);
    return empty;
}

namespace {

// Why a file that read_image could not open or read cannot be used.
std::string why_unreadable(const std::string& path, const image_read& read) {
    struct stat st {};
    switch (read.outcome) {
    case load_outcome::not_a_file:
        // The outcome is the same for a directory and for a FIFO or device, so the path is looked
        // up again just to word the message.
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                   ? "是一个目录，不是数据文件"
                   : "不是普通文件（是 FIFO、设备或套接字），不读取它";
    case load_outcome::read_failed: return std::string("读取失败（") + std::strerror(read.error) + "）";
    default: break;
    }
    if (read.error == ENOENT)
        return "文件不存在";
    if (read.error == EACCES)
        return "无法打开（没有读取权限）";
    return std::string("无法打开（") + std::strerror(read.error) + "）";
}

// How many bytes one U+FFFD stands for at an ill-formed sequence: the
// longest start of a well-formed character there, at least one byte.
std::size_t ill_formed_length(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    unsigned char low = 0x80;  // the second byte's range
    unsigned char high = 0xbf;
    // The ranges leave out overlong forms (after e0 and f0), surrogates (after ed) and values
    // above U+10FFFF (after f4). Another lead byte keeps need at 0 and counts as one byte.
    if (lead >= 0xc2 && lead <= 0xdf) {
        need = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        need = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        need = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    std::size_t k = 1;
    // Stops at the first byte that cannot continue the character. A final e4 b8 counts as 2 and so
    // becomes one U+FFFD, while ed a0 counts as 1, since a0 is above 9f, and the a0 is then taken
    // by itself.
    for (; k < need && i + k < s.size(); ++k) {
        auto byte = static_cast<unsigned char>(s[i + k]);
        if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
            break;
    }
    return k;
}

// The bytes of the well-formed character at s[i], its code point in cp; 0
// or less at an ill-formed sequence.
utf8proc_ssize_t character_at(std::string_view s, std::size_t i, utf8proc_int32_t& cp) {
    return utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
}

// Calls each(code point, bytes) for every character of s, with U+FFFD for
// each ill-formed sequence; the well-formed ones are utf8proc's verdict.
template <typename Each>
void for_each_character(std::string_view s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {  // as utf8proc would take it, without the call
            each(byte, s.substr(i++, 1));
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = character_at(s, i, cp);
        if (n > 0) {
            each(cp, s.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            std::size_t bad = ill_formed_length(s, i);
            // The callbacks tell an ill-formed stretch by its negative code point and still get
            // its raw bytes, so each can replace or keep them. bad is at least 1, so the loop
            // advances.
            each(-1, s.substr(i, bad));
            i += bad;
        }
    }
}

constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

std::string why_not_saved(const save_failure& why) {
    // An error of 0 means the system gave no reason; it is worded as the target not being a
    // regular file.
    return std::string(why.step) + "失败：" + (why.error ? std::strerror(why.error) : "不是普通文件");
}

bool read_data_file(const std::string& path, data_file& out, bool any_length) {
    // One static buffer serves every call, so calls must not overlap. It is cleared each time, or
    // a short file would be followed by bytes of the file read before.
    static unsigned char image[image_bytes];
    std::memset(image, 0, sizeof image);
    image_read read = read_image(path.c_str(), image);
    // Set before the outcome is judged, so the length is stored even when the result is false; the
    // slots are filled only on success.
    out.length = read.length;
    // A short file still counts as read here; whether it is accepted depends on any_length below.
    bool readable = read.outcome == load_outcome::loaded || read.outcome == load_outcome::too_short;
    if (!readable) {
        say(shown(path) + ": " + why_unreadable(path, read));
        return false;
    }
    if (!any_length && read.outcome == load_outcome::too_short) {
        say(shown(path) + ": 只有 " + std::to_string(out.length) +
            " 字节，不足 60000 字节，读取功能不会读取它");
        return false;
    }
    if (!any_length && out.length > image_bytes)
        say(shown(path) + ": 大小为 " + std::to_string(out.length) +
            " 字节，不是 60000 字节：和读取功能一样只用前 60000 字节；用 jianli-data check 看看它是什么文件");
    decode_table(image, out.slots);
    return true;
}

std::string as_utf8(std::string_view bytes, bool* replaced) {
    // Cleared first because well-formed input returns early, before the flag is set again.
    if (replaced)
        *replaced = false;
    if (is_utf8(bytes))
        return std::string(bytes);
    std::string out;
    bool any = false;
    for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        any = any || cp < 0;
        out += cp < 0 ? replacement : character;
    });
    if (replaced)
        *replaced = any;
    return out;
}

bool is_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = character_at(bytes, i, cp);
        if (n <= 0)
            return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::string case_folded(std::string_view bytes) {
    std::string out;
    for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        // (none)
        utf8proc_int32_t folded[4];  // utf8proc folds no character into more than three
        int last_class = 0;
        utf8proc_ssize_t n =
            cp < 0 ? -1 : utf8proc_decompose_char(cp, folded, 4, UTF8PROC_CASEFOLD, &last_class);
        // An ill-formed stretch, or a character utf8proc cannot fold, is copied byte for byte. The
        // upper bound matters because utf8proc returns the needed length, not an error, when the
        // buffer is too small.
        if (n < 0 || n > 4) {
            out += character;
            return;
        }
        for (utf8proc_ssize_t k = 0; k < n; ++k) {
            utf8proc_uint8_t encoded[4];
            out.append(reinterpret_cast<const char*>(encoded),
                       static_cast<std::size_t>(utf8proc_encode_char(folded[k], encoded)));
        }
    });
    return out;
}

bool is_utf8_cut_at_end(std::string_view bytes) {
    std::size_t last = bytes.size();
    // Steps back over at most three continuation bytes, the most a character can have, so that
    // last - 1 is where the final character should begin.
    while (last > 0 && bytes.size() - last < 3 &&
           (static_cast<unsigned char>(bytes[last - 1]) & 0xc0) == 0x80)
        --last;
    // Empty input, or nothing but continuation bytes: there is no lead byte to judge.
    if (last == 0)
        return false;
    std::string_view tail = bytes.substr(last - 1);
    auto lead = static_cast<unsigned char>(tail[0]);
    std::size_t whole = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    // The tail must be shorter than its lead byte promises, valid as far as it goes, and preceded
    // by whole UTF-8. For e4 b8, whole is 3, the size is 2 and ill_formed_length gives 2, so it is
    // a cut; ed a0 gives 1 and is not.
    return lead >= 0xc2 && lead <= 0xf4 && tail.size() < whole && ill_formed_length(tail, 0) == tail.size() &&
           is_utf8(bytes.substr(0, last - 1));
}

std::string shown(std::string_view bytes) {
    std::string safe;
    append_shown(safe, bytes);
    return safe;
}

void append_shown(std::string& out, std::string_view bytes) {
    std::size_t start = out.size();
    // The masked text takes as many bytes as the input, so it is written straight into out.
    // Growing out may move its storage, so bytes must not point into it.
    out.resize(start + bytes.size());
    copy_shown(bytes, out.data() + start);
    std::string_view safe(out.data() + start, bytes.size());
    if (safe.find('\0') != std::string_view::npos)  // a name or a value read for import may hold one
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0', '?');
    if (is_utf8(safe))
        return;
    // safe is a view into out, so the repaired copy has to be made before out is cut back to
    // start. Replacement can change the length, which rules out repairing in place.
    std::string replaced = as_utf8(safe);
    out.resize(start);
    out += replaced;
}

std::size_t columns(std::string_view utf8) {
    std::size_t width = 0;
    for_each_character(utf8, [&](utf8proc_int32_t cp, std::string_view) {
        bool printable_ascii = cp >= 0x20 && cp < 0x7f;  // one column, as utf8proc has it
        // An ill-formed stretch counts as one column, the width of the U+FFFD shown for it.
        // Control characters count as none.
        width += static_cast<std::size_t>(cp < 0 || printable_ascii ? 1 : utf8proc_charwidth(cp));
    });
    return width;
}

std::string padded(std::string_view utf8, std::size_t width) {
    // Measured in columns, not bytes: "姓名" is 6 bytes but 4 columns, so a width of 6 adds two
    // spaces. Text already as wide or wider is returned whole, and the comparison keeps the
    // unsigned subtraction from wrapping.
    std::size_t have = columns(utf8);
    return std::string(utf8) + std::string(width > have ? width - have : 0, ' ');
}

}  // namespace jd
