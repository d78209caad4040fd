#include "companion/utf8_text.h"

#include <utf8proc.h>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "companion/byte_table.h"
#include "record/shown_text.h"

namespace jd {

namespace {

// One step through UTF-8 from s[i]: a well-formed character, as Unicode's
// table 3-7 has them, or the longest start of one that breaks off, which
// stands for one U+FFFD (at least one byte).
struct utf8_step {
    std::size_t length;
    bool well_formed;
    char32_t code;  // the code point of a well-formed character
};

// What a lead byte from 80 on begins: the length of its sequence (0 for
// a byte that begins none) and the range of the second byte; every later
// byte is a plain continuation byte, 80 to BF.
struct sequence_form {
    unsigned char length;
    unsigned char low;
    unsigned char high;
};

constexpr sequence_form form_of(unsigned lead) {
    if (lead < 0xc2 || lead > 0xf4)
        return {0, 0, 0};
    auto length = static_cast<unsigned char>(lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4);
    auto low = static_cast<unsigned char>(lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80);
    auto high = static_cast<unsigned char>(lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf);
    return {length, low, high};
}

// form_of every byte, looked up rather than worked out for each character.
constexpr std::array<sequence_form, 256> sequence_forms = [] {
    std::array<sequence_form, 256> forms{};
    for (unsigned lead = 0; lead < 256; ++lead)
        forms[lead] = form_of(lead);
    return forms;
}();

inline utf8_step step_at(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, true, lead};
    sequence_form form = sequence_forms[lead];
    std::size_t left = s.size() - i;
    if (form.length == 0 || left < 2 || byte(1) < form.low || byte(1) > form.high)
        return {1, false, 0};
    char32_t code = (lead & (0x7fU >> form.length)) << 6 | (byte(1) & 0x3fU);
    // The third and fourth bytes, where the lead byte asks for them.
    for (std::size_t k = 2; k <= 3; ++k) {
        if (form.length == k)
            return {k, true, code};
        if (left == k || (byte(k) & 0xc0) != 0x80)
            return {k, false, 0};
        code = code << 6 | (byte(k) & 0x3fU);
    }
    return {4, true, code};
}

// Calls each(code point, bytes) for every character of s, with -1 for each
// ill-formed sequence.
template <typename Each>
void for_each_character(std::string_view s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        utf8_step step = step_at(s, i);
        each(step.well_formed ? static_cast<utf8proc_int32_t>(step.code) : -1, s.substr(i, step.length));
        i += step.length;
    }
}

// Terminal columns of one character, as utf8proc_charwidth has them; the
// ranges where most text lies are known here without the call.
inline std::size_t width_of(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7f)
        return 1;
    struct known_range {
        char32_t first;
        char32_t last;
        std::size_t columns;
    };
    static constexpr known_range known[] = {
        {0x4e00, 0xa48c, 2},  // CJK ideographs, Yi
        {0x3000, 0x3029, 2},  // CJK punctuation
        {0xa0, 0x2ff, 1},     // Latin
        {0x3250, 0x4dbf, 2},  // CJK letters and ideographs
        {0xac00, 0xd7a3, 2},  // Hangul
        {0xff01, 0xff60, 2},  // fullwidth forms
    };
    for (const known_range& range : known)
        if (cp >= range.first && cp <= range.last)
            return range.columns;
    return static_cast<std::size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)));
}

// Walks the start of the text that a terminal shows as it is and that
// the caller keeps as it is (of ASCII, the bytes in kept_ascii; then every
// well-formed character but the C1 controls) and calls each(code point)
// for every character of it. Yields its length: the rest starts at a
// character.
template <typename Each>
std::size_t walk_shown_as_is(std::string_view bytes, const byte_table& kept_ascii, Each each) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            if (!kept_ascii[byte])
                break;
            each(byte);
            ++i;
            continue;
        }
        if (byte == 0xc2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) < 0xa0)
            break;  // a C1 control
        utf8_step step = step_at(bytes, i);
        if (!step.well_formed)
            break;
        each(step.code);
        i += step.length;
    }
    return i;
}

constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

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

namespace {

// Where the run of ASCII bytes from i ends: eight bytes are looked at at
// once while all of them are ASCII.
std::size_t ascii_run_end(std::string_view bytes, std::size_t i) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    for (std::uint64_t eight = 0; bytes.size() - i >= sizeof eight; i += sizeof eight) {
        std::memcpy(&eight, bytes.data() + i, sizeof eight);
        if ((eight & high_bits) != 0)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            i = ascii_run_end(bytes, i);
            continue;
        }
        utf8_step step = step_at(bytes, i);
        if (!step.well_formed)
            return false;
        i += step.length;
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
    while (last > 0 && bytes.size() - last < 3 &&
           (static_cast<unsigned char>(bytes[last - 1]) & 0xc0) == 0x80)
        --last;
    if (last == 0)
        return false;
    std::string_view tail = bytes.substr(last - 1);
    auto lead = static_cast<unsigned char>(tail[0]);
    std::size_t whole = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return lead >= 0xc2 && lead <= 0xf4 && tail.size() < whole && step_at(tail, 0).length == tail.size() &&
           is_utf8(bytes.substr(0, last - 1));
}

std::string shown(std::string_view bytes) {
    std::string safe;
    append_shown(safe, bytes);
    return safe;
}

namespace {

// shown(bytes) onto out, the slow way: as a terminal shows them, then as UTF-8.
void append_changed(std::string& out, std::string_view bytes) {
    std::size_t start = out.size();
    out.resize(start + bytes.size());
    copy_shown(bytes, out.data() + start);
    std::string_view safe(out.data() + start, bytes.size());
    if (safe.find('\0') != std::string_view::npos)  // a name or a value read for import may hold one
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0', '?');
    if (is_utf8(safe))
        return;
    std::string replaced = as_utf8(safe);
    out.resize(start);
    out += replaced;
}

}  // namespace

std::size_t shown_as_is(std::string_view bytes, const byte_table& kept_ascii) {
    return walk_shown_as_is(bytes, kept_ascii, [](char32_t) {});
}

void append_shown(std::string& out, std::string_view bytes) {
    std::size_t as_is = shown_as_is(bytes, printable_ascii);
    out.append(bytes.substr(0, as_is));
    if (as_is < bytes.size())
        append_changed(out, bytes.substr(as_is));
}

std::size_t append_shown_measured(std::string& out, std::string_view bytes) {
    std::size_t width = 0;
    std::size_t as_is = walk_shown_as_is(bytes, printable_ascii, [&](char32_t cp) { width += width_of(cp); });
    out.append(bytes.substr(0, as_is));
    if (as_is == bytes.size())
        return width;
    std::size_t changed = out.size();
    append_changed(out, bytes.substr(as_is));
    return width + columns(std::string_view(out).substr(changed));
}

std::size_t columns(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        utf8_step step = step_at(utf8, i);
        width += step.well_formed ? width_of(step.code) : 1;
        i += step.length;
    }
    return width;
}

std::string padded(std::string_view utf8, std::size_t width) {
    std::size_t have = columns(utf8);
    return std::string(utf8) + std::string(width > have ? width - have : 0, ' ');
}

}  // namespace jd
