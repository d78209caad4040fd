// The forms jianli-data gives a stored text: whether it is UTF-8, how it
// is shown on a terminal, how wide it is there, and how it compares without
// case.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "companion/text/utf8_text.h"

namespace {

// The text's bytes in C escapes, for a message.
std::string printed(std::string_view bytes) { return testing::PrintToString(std::string(bytes)); }

const std::string fffd = "\xef\xbf\xbd";

std::string replaced(int times) {
    std::string out;
    for (int n = 0; n < times; ++n)
        out += fffd;
    return out;
}

TEST(text_forms_test, each_ill_formed_sequence_is_one_replacement_character) {
    // Each ill-formed sequence is the longest start of a character that
    // breaks off there, or a byte that begins none.
    const std::pair<std::string, std::string> cases[] = {
        {"张三 é", "张三 é"},
        {"\xe4\xb8", replaced(1)},                     // a character cut at the end
        {"\xe4\xb8x", replaced(1) + "x"},              // cut before another
        {"\xf0\x9f\x98", replaced(1)},                 // three bytes of four
        {"\xc0\xaf", replaced(2)},                     // an overlong form: C0 begins nothing
        {"\xe0\x80\xaf", replaced(3)},                 // overlong: E0 goes on with A0-BF only
        {"\xed\xa0\x80", replaced(3)},                 // a surrogate
        {"\xf4\x90\x80\x80", replaced(4)},             // beyond U+10FFFF
        {"\xf5\x80", replaced(2)},                     //
        {"\x80\xbf", replaced(2)},                     // lone continuation bytes
        {"a\xffz", "a" + replaced(1) + "z"},           //
        {"\xe4\xb8\xe4\xb8\xad", replaced(1) + "中"},  // a cut character, then a whole one
    };
    for (const auto& [bytes, utf8] : cases) {
        bool any = false;
        EXPECT_EQ(jd::as_utf8(bytes, &any), utf8) << printed(bytes);
        EXPECT_EQ(any, bytes != utf8) << printed(bytes);
        EXPECT_EQ(jd::is_utf8(bytes), bytes == utf8) << printed(bytes);
    }
    EXPECT_TRUE(jd::is_utf8(std::string("a\0b", 3)));
    EXPECT_TRUE(jd::is_utf8("\xf4\x8f\xbf\xbf"));  // U+10FFFF
}

TEST(text_forms_test, a_text_cut_inside_its_last_character_is_told_from_other_bytes) {
    const std::pair<std::string, bool> cases[] = {
        {"七个汉字的名字\xe5\xad", true},  // the register's cut of a long entry
        {"ab\xe4", true},
        {"\xf0\x9f\x98", true},
        {"ab", false},  // whole
        {"", false},
        {"\xe4\xb8\xad\xe4\xb8\xad", false},
        {"\xff", false},                  // no character begins so
        {"\xe4\xb8\xad\xff\xe4", false},  // not UTF-8 before its end
        {"\xe0\x80", false},              // no character goes on so
        {"\xed\xa0", false},              // nor so
        {"\xe4\xb8\xad\x80", false},      // a continuation byte too many
    };
    for (const auto& [bytes, cut] : cases) {
        EXPECT_EQ(jd::is_utf8_cut_at_end(bytes), cut) << printed(bytes);
        // Without the cut character, the bytes before its lead byte are left.
        std::string_view whole = cut ? std::string_view(bytes).substr(0, bytes.find_last_of("\xe4\xe5\xf0"))
                                     : std::string_view(bytes);
        EXPECT_EQ(jd::without_cut_character(bytes), whole) << printed(bytes);
    }
}

// Characters counted and text cut between them, a four-byte one among them.
TEST(text_forms_test, text_is_cut_between_characters) {
    const std::string text =
        "a中\xf0\x9f\x98\x80"
        "b";  // 1, 3, 4 and 1 bytes
    EXPECT_EQ(jd::characters(text), 4U);
    const std::pair<std::size_t, std::string> by_bytes[] = {
        {0, ""}, {1, "a"}, {3, "a"}, {4, "a中"}, {7, "a中"}, {8, text.substr(0, 8)}, {99, text}};
    for (const auto& [bytes, start] : by_bytes)
        EXPECT_EQ(jd::whole_characters(text, bytes), start) << bytes;
    EXPECT_EQ(jd::first_characters(text, 0), "");
    EXPECT_EQ(jd::first_characters(text, 3), text.substr(0, 8));
    EXPECT_EQ(jd::first_characters(text, 4), text);
    std::string encoded;
    for (std::int32_t code_point : {0x41, 0xe9, 0x4e2d, 0x1f600})
        jd::append_code_point(encoded, code_point);
    EXPECT_EQ(encoded, "A\xc3\xa9中\xf0\x9f\x98\x80");
}

TEST(text_forms_test, shown_text_keeps_the_length_but_for_what_is_not_utf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"张三 Li", "张三 Li"},
        {"\x1b[2J\a\x7f", "?[2J??"},
        {std::string("a\0b", 3), "a?b"},  // a NUL in a name or an imported value
        {"\xc2\x9b"
         "31m",
         "??31m"},  // a C1 control, both bytes
        {"\xe2\x80\xae"
         "gpj.exe",
         "???gpj.exe"},  // a bidi override, each byte
        {"a\xd8\x9c"
         "b",
         "a??b"},                                  // the Arabic letter mark
        {"\xe2\x81\xa6x\xe2\x81\xa9", "???x???"},  // an isolate and its end
        {"\xff\x1b", fffd + "?"},
        {"\xe4\xb8", fffd},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(jd::shown(bytes), shown) << printed(bytes);
        std::string onto = "x";
        jd::append_shown(onto, bytes);
        EXPECT_EQ(onto, "x" + shown) << printed(bytes);
        std::string measured = "x";
        EXPECT_EQ(jd::append_shown_measured(measured, bytes), jd::columns(shown)) << printed(bytes);
        EXPECT_EQ(measured, onto) << printed(bytes);
    }
}

TEST(text_forms_test, columns_are_a_terminals) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"Li Lei", 6},
        {"张三", 4},                // wide
        {"，！", 4},                // fullwidth punctuation
        {"e\xcc\x81t\xc3\xa9", 3},  // a combining acute takes none
        {"😀", 2},
        {"한국", 4},
        {"\xc2\xa0", 1},  // a no-break space
        {"\xff", 1},      // as the U+FFFD it is shown as
    };
    for (const auto& [text, width] : cases) {
        EXPECT_EQ(jd::columns(text), width) << printed(text);
        EXPECT_EQ(jd::columns(jd::padded(text, 8)), std::max<std::size_t>(width, 8)) << printed(text);
    }
}

TEST(text_forms_test, case_folding_is_unicodes_and_leaves_other_bytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"Li LEI", "li lei"},   {"ÉCOLE", "école"}, {"Straße", "strasse"},
        {"ΣΊΣΥΦΟΣ", "σίσυφοσ"}, {"张三", "张三"},   {"A\xffZ", "a\xffz"},  // not UTF-8: kept as it is
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(jd::case_folded(text), folded) << printed(text);
}

// Whatever the bytes, what a terminal gets is UTF-8 with nothing that acts
// on it, and a text that was UTF-8 keeps its byte length.
TEST(text_forms_test, shown_text_of_random_bytes_is_safe) {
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
                                             "😀",
                                             "\xcc\x81",
                                             "\xe4\xb8",
                                             "\xf0\x9f",
                                             "\xed\xa0\x80",
                                             "\xff",
                                             "\xc0\xaf",
                                             std::string(1, '\0'),
                                             "\xd8\x9c",
                                             "\xe2\x80\x8e",
                                             "\xe2\x80\x8f",
                                             "\xe2\x80\xaa",
                                             "\xe2\x80\xae",
                                             "\xe2\x80\xaf",
                                             "\xe2\x81\xa6",
                                             "\xe2\x81\xa9",
                                             "\xe2\x81\xaa",
                                             "\xe2\x80"};
    const std::vector<std::string_view> acting = {"\xc2\x80",     "\xc2\x9f",     "\xd8\x9c",
                                                  "\xe2\x80\x8e", "\xe2\x80\x8f", "\xe2\x80\xaa",
                                                  "\xe2\x80\xae", "\xe2\x81\xa6", "\xe2\x81\xa9"};
    std::mt19937 random(14);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        std::size_t length = random() % 40;
        for (std::size_t k = 0; k < length; ++k)
            text += n % 2 ? pieces[random() % pieces.size()] : std::string(1, static_cast<char>(random()));
        std::string shown = jd::shown(text);
        ASSERT_TRUE(jd::is_utf8(shown)) << printed(text);
        for (char c : shown)
            ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << printed(text);
        for (std::string_view control : acting)
            ASSERT_EQ(shown.find(control), std::string::npos) << printed(text);
        if (jd::is_utf8(text)) {
            ASSERT_EQ(shown.size(), text.size()) << printed(text);
        }
    }
}

}  // namespace
