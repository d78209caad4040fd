#include "companion/text/utf8_text.h"

#include <utf8proc.h>
#include <algorithm>
#include <cstddef>
#include <optional>

#include "companion/text/byte_table.h"
#include "record/shown_text.h"

namespace jd {

namespace {

// A byte that continues a character rather than begins one: 10xxxxxx.
constexpr bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

// The length of the ill-formed sequence at s[i], which stands for one
// U+FFFD: the longest start of a character that breaks off there, as
// Unicode's table 3-7 has them, or the one byte that begins none. utf8proc
// says only that the sequence is ill-formed.
std::size_t ill_formed_length(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 1;
    unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    std::size_t k = 1;
    for (; k < length && i + k < s.size(); ++k) {
        auto byte = static_cast<unsigned char>(s[i + k]);
        if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
            break;
    }
    return k;
}

// The character at s[i] as utf8proc reads it: its code point and length,
// or -1 and the length of the ill-formed sequence there.
struct character {
    utf8proc_int32_t code;
    std::size_t length;
};

character character_at(std::string_view s, std::size_t i) {
    utf8proc_int32_t code = -1;
    utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                               static_cast<utf8proc_ssize_t>(s.size() - i), &code);
    if (length > 0)
        return {code, static_cast<std::size_t>(length)};
    return {-1, ill_formed_length(s, i)};
}

// Calls each(code point, bytes) for every character of s, with -1 for each
// ill-formed sequence.
template <typename Each>
void for_each_character(std::string_view s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        character c = character_at(s, i);
        each(c.code, s.substr(i, c.length));
        i += c.length;
    }
}

constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

code_point code_point_at(std::string_view text, std::size_t at) {
    character c = character_at(text, at);
    return {c.code, c.length};
}

code_point code_point_before(std::string_view text, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && end - at < 4 && is_continuation(text[at]))
        --at;
    code_point here = code_point_at(text, at);
    return at + here.size == end ? here : code_point{-1, 1};
}

bool is_han(std::int32_t code) {
    return (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x2FFFF);
}

std::string as_utf8(std::string_view bytes, bool* replaced) {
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

// Asks utf8proc of each character in turn, no more: an ill-formed one ends
// the walk, and how long it is does not matter here.
bool is_utf8(std::string_view bytes) {
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    for (auto left = static_cast<utf8proc_ssize_t>(bytes.size()); left > 0;) {
        utf8proc_int32_t code = -1;
        utf8proc_ssize_t length = utf8proc_iterate(at, left, &code);
        if (length <= 0)
            return false;
        at += length;
        left -= length;
    }
    return true;
}

std::string case_folded(std::string_view bytes) {
    std::string out;
    for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        utf8proc_int32_t folded[4];  // utf8proc folds no character into more than three
        int last_class = 0;
        utf8proc_ssize_t n =
            cp < 0 ? -1 : utf8proc_decompose_char(cp, folded, 4, UTF8PROC_CASEFOLD, &last_class);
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
    while (last > 0 && bytes.size() - last < 3 && is_continuation(bytes[last - 1]))
        --last;
    if (last == 0)
        return false;
    std::string_view tail = bytes.substr(last - 1);
    auto lead = static_cast<unsigned char>(tail[0]);
    std::size_t whole = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return lead >= 0xc2 && lead <= 0xf4 && tail.size() < whole && ill_formed_length(tail, 0) == tail.size() &&
           is_utf8(bytes.substr(0, last - 1));
}

std::string_view without_cut_character(std::string_view bytes) {
    if (!is_utf8_cut_at_end(bytes))
        return bytes;
    while (is_continuation(bytes.back()))
        bytes.remove_suffix(1);
    bytes.remove_suffix(1);  // the lead byte
    return bytes;
}

std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !is_continuation(c); }));
}

std::string_view first_characters(std::string_view utf8, std::size_t n) {
    std::size_t begun = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (!is_continuation(utf8[i]) && begun++ == n)
            return utf8.substr(0, i);
    return utf8;
}

std::size_t character_bytes(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

std::string_view whole_characters(std::string_view utf8, std::size_t n) {
    while (n > 0 && n < utf8.size() && is_continuation(utf8[n]))
        --n;
    return utf8.substr(0, n);
}

void append_code_point(std::string& out, std::int32_t code_point) {
    utf8proc_uint8_t bytes[4];
    utf8proc_ssize_t length = utf8proc_encode_char(code_point, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

namespace {

// The bytes that may begin a control that the shown text replaces: the C0
// controls, DEL, and every lead byte but those of U+3000 to U+9FFF, where
// most text lies and no control is. A text without them is shown as it is.
constexpr byte_table may_begin_control = table_of_bytes([](unsigned byte) {
    return byte < 0x20 || byte == 0x7f || (byte >= 0xc0 && (byte < 0xe3 || byte > 0xe9));
});

}  // namespace

bool holds_controls(std::string_view utf8) {
    return find_byte(utf8, 0, may_begin_control) < utf8.size() && shown(utf8) != utf8;
}

std::string shown(std::string_view bytes) {
    std::string safe;
    append_shown(safe, bytes);
    return safe;
}

namespace {

std::size_t width_of(utf8proc_int32_t cp) {
    return cp < 0 ? 1 : static_cast<std::size_t>(std::max(0, utf8proc_charwidth(cp)));
}

// The columns of the text, in the same walk that finds it UTF-8; nullopt
// when it is not.
std::optional<std::size_t> columns_of_utf8(std::string_view bytes) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        character c = character_at(bytes, i);
        if (c.code < 0)
            return std::nullopt;
        width += width_of(c.code);
        i += c.length;
    }
    return width;
}

// The bytes onto out with each byte of a control as '?', as the record
// library shows them, and NUL too (a name or a value read for import may
// hold one); yields where they begin in out.
std::size_t append_safe(std::string& out, std::string_view bytes) {
    std::size_t start = out.size();
    if (find_byte(bytes, 0, may_begin_control) == bytes.size()) {  // no control, no NUL: as it is
        out += bytes;
        return start;
    }
    out.resize(start + bytes.size());
    copy_shown(bytes, out.data() + start);
    if (bytes.find('\0') != std::string_view::npos)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0', '?');
    return start;
}

// Makes what out holds from start on UTF-8.
void replace_ill_formed(std::string& out, std::size_t start) {
    std::string replaced = as_utf8(std::string_view(out).substr(start));
    out.resize(start);
    out += replaced;
}

}  // namespace

void append_shown(std::string& out, std::string_view bytes) {
    std::size_t start = append_safe(out, bytes);
    if (!is_utf8(std::string_view(out).substr(start)))
        replace_ill_formed(out, start);
}

std::size_t append_shown_measured(std::string& out, std::string_view bytes) {
    std::size_t start = append_safe(out, bytes);
    if (std::optional<std::size_t> width = columns_of_utf8(std::string_view(out).substr(start)))
        return *width;
    replace_ill_formed(out, start);
    return columns(std::string_view(out).substr(start));
}

std::size_t columns(std::string_view utf8) {
    std::size_t width = 0;
    for_each_character(utf8, [&](utf8proc_int32_t cp, std::string_view) { width += width_of(cp); });
    return width;
}

std::string padded(std::string_view utf8, std::size_t width) {
    std::size_t have = columns(utf8);
    return std::string(utf8) + std::string(width > have ? width - have : 0, ' ');
}

std::string shown_value(std::string_view text) {
    constexpr std::size_t shown_characters = 40;
    std::string safe = shown(text);
    std::string_view start = first_characters(safe, shown_characters);
    return "\"" + std::string(start) + (start.size() < safe.size() ? "…\"" : "\"");
}

}  // namespace jd
