// The UTF-8 routines of jianli-data walk the bytes themselves, for speed.
// These tests hold them to the routines they replaced, which asked utf8proc
// about every character, over every short byte sequence that can differ,
// every code point and many random texts.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "companion/byte_table.h"
#include "companion/utf8_text.h"
#include "record/shown_text.h"

namespace {

// The routines as they were, on utf8proc.
namespace before {

std::size_t ill_formed_length(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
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
    for (; k < need && i + k < s.size(); ++k) {
        auto byte = static_cast<unsigned char>(s[i + k]);
        if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
            break;
    }
    return k;
}

utf8proc_ssize_t character_at(std::string_view s, std::size_t i, utf8proc_int32_t& cp) {
    return utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
}

template <typename Each>
void for_each_character(std::string_view s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        auto byte = static_cast<unsigned char>(s[i]);
        if (byte < 0x80) {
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
            each(-1, s.substr(i, bad));
            i += bad;
        }
    }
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

std::string as_utf8(std::string_view bytes) {
    std::string out;
    for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        out += cp < 0 ? std::string_view("\xef\xbf\xbd") : character;
    });
    return out;
}

std::string case_folded(std::string_view bytes) {
    std::string out;
    for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        utf8proc_int32_t folded[4];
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
    return lead >= 0xc2 && lead <= 0xf4 && tail.size() < whole && ill_formed_length(tail, 0) == tail.size() &&
           is_utf8(bytes.substr(0, last - 1));
}

std::string shown(std::string_view bytes) {
    std::string out(bytes.size(), '\0');
    copy_shown(bytes, out.data());
    std::replace(out.begin(), out.end(), '\0', '?');
    return is_utf8(out) ? out : as_utf8(out);
}

std::size_t columns(std::string_view utf8) {
    std::size_t width = 0;
    for_each_character(utf8, [&](utf8proc_int32_t cp, std::string_view) {
        bool printable_ascii = cp >= 0x20 && cp < 0x7f;
        width += static_cast<std::size_t>(cp < 0 || printable_ascii ? 1 : utf8proc_charwidth(cp));
    });
    return width;
}

}  // namespace before

// The text's bytes in C escapes, for a message.
std::string printed(std::string_view bytes) { return testing::PrintToString(std::string(bytes)); }

// The printable ASCII but the markup of a page, as a caller keeps it.
constexpr jd::byte_table no_markup = jd::table_of_bytes([](unsigned byte) {
    return jd::printable_ascii[byte] &&
           std::string_view("&<>\"'").find(static_cast<char>(byte)) == std::string_view::npos;
});

// The bytes up to the first character that shown() changes or whose
// ASCII the caller does not keep.
std::size_t as_is_before(std::string_view bytes, const jd::byte_table& kept_ascii) {
    std::size_t as_is = 0;
    bool stopped = false;
    before::for_each_character(bytes, [&](utf8proc_int32_t cp, std::string_view character) {
        stopped = stopped || cp < 0 || before::shown(character) != character ||
                  (cp < 0x80 && !kept_ascii[static_cast<unsigned char>(cp)]);
        if (!stopped)
            as_is += character.size();
    });
    return as_is;
}

// Every routine, old and new, on one text.
void expect_as_before(std::string_view bytes) {
    ASSERT_EQ(jd::is_utf8(bytes), before::is_utf8(bytes)) << printed(bytes);
    ASSERT_EQ(jd::is_utf8_cut_at_end(bytes), before::is_utf8_cut_at_end(bytes)) << printed(bytes);
    ASSERT_EQ(jd::as_utf8(bytes), before::as_utf8(bytes)) << printed(bytes);
    ASSERT_EQ(jd::shown(bytes), before::shown(bytes)) << printed(bytes);
    ASSERT_EQ(jd::case_folded(bytes), before::case_folded(bytes)) << printed(bytes);
    ASSERT_EQ(jd::columns(bytes), before::columns(bytes)) << printed(bytes);
    std::string onto = "x";
    jd::append_shown(onto, bytes);
    ASSERT_EQ(onto, "x" + before::shown(bytes)) << printed(bytes);
    std::string measured = "x";
    ASSERT_EQ(jd::append_shown_measured(measured, bytes), before::columns(before::shown(bytes)))
        << printed(bytes);
    ASSERT_EQ(measured, onto) << printed(bytes);
    for (const jd::byte_table* kept : {&jd::printable_ascii, &no_markup})
        ASSERT_EQ(jd::shown_as_is(bytes, *kept), as_is_before(bytes, *kept)) << printed(bytes);
}

// One byte of every class that UTF-8's ranges (and a terminal's controls)
// tell apart, each class at both of its ends.
constexpr unsigned char class_ends[] = {0x00, 0x01, 0x1f, 0x20, 0x41, 0x7e, 0x7f, 0x80, 0x8f, 0x90,
                                        0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xc3, 0xdf, 0xe0, 0xe1,
                                        0xec, 0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xff};

// Calls each(text) for every text of the given length whose first `every`
// bytes take all 256 values and whose other bytes are class ends.
template <typename Each>
void for_each_sequence(std::size_t length, std::size_t every, Each each) {
    std::string text(length, '\0');
    std::vector<std::size_t> at(length, 0);  // an odometer over the bytes' choices
    auto choices = [&](std::size_t n) { return n < every ? 256 : std::size(class_ends); };
    auto value = [&](std::size_t n) {
        return n < every ? static_cast<char>(at[n]) : static_cast<char>(class_ends[at[n]]);
    };
    while (true) {
        for (std::size_t n = 0; n < length; ++n)
            text[n] = value(n);
        each(std::string_view(text));
        std::size_t n = length;
        while (n > 0 && ++at[n - 1] == choices(n - 1))
            at[--n] = 0;
        if (n == 0)
            return;
    }
}

TEST(text_forms_test, validity_of_every_byte_sequence_up_to_three_bytes_and_of_four_by_class) {
    for (std::size_t length = 1; length <= 3; ++length)
        for_each_sequence(length, length, [](std::string_view text) {
            ASSERT_EQ(jd::is_utf8(text), before::is_utf8(text)) << printed(text);
        });
    for_each_sequence(4, 1, [](std::string_view text) {
        ASSERT_EQ(jd::is_utf8(text), before::is_utf8(text)) << printed(text);
    });
}

TEST(text_forms_test, every_routine_on_every_sequence_of_class_ends) {
    for (std::size_t length = 1; length <= 2; ++length)
        for_each_sequence(length, length, expect_as_before);
    for (std::size_t length = 3; length <= 4; ++length)
        for_each_sequence(length, 0, expect_as_before);
}

std::string encoded(char32_t cp) {
    utf8proc_uint8_t bytes[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

TEST(text_forms_test, every_code_point) {
    for (char32_t cp = 0; cp <= 0x10ffff; ++cp) {
        if (cp >= 0xd800 && cp <= 0xdfff)
            continue;
        std::string character = encoded(cp);
        expect_as_before(character);
        ASSERT_EQ(jd::columns(character), static_cast<std::size_t>(std::max(
                                              0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)))))
            << std::hex << cp;
    }
}

TEST(text_forms_test, random_texts_of_pieces_and_of_bytes) {
    const std::vector<std::string> pieces = {"a",
                                             "Z9 ",
                                             "\t",
                                             "\x1b[1m",
                                             "\x7f",
                                             "\xc2\x80",
                                             "\xc2\x9f",
                                             "\xc2\xa0",
                                             "é",
                                             "中",
                                             "文字",
                                             "，",
                                             "\xef\xbc\x81",
                                             "😀",
                                             "\xcc\x81",
                                             "\xe4\xb8",
                                             "\xf0\x9f",
                                             "\xed\xa0\x80",
                                             "\xf4\x90\x80\x80",
                                             "\xff",
                                             "\xc0\xaf",
                                             std::string(1, '\0'),
                                             "\"",
                                             "&<>'"};
    std::mt19937 random(14);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        std::size_t length = random() % 40;
        for (std::size_t k = 0; k < length; ++k)
            text += n % 2 ? pieces[random() % pieces.size()] : std::string(1, static_cast<char>(random()));
        expect_as_before(text);
    }
}

}  // namespace
