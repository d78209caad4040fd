// How the statistics see a text: the blanks at its ends, and whether it is
// counted, and why not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "companion/text/blanks.h"
#include "companion/text/statistic.h"
#include "companion/text/utf8_text.h"

namespace {

const std::string ideographic_space = "\xe3\x80\x80";

TEST(statistic_test, blanks_are_space_tab_and_the_ideographic_space_at_either_end) {
    struct blanks_case {
        std::string text;
        std::size_t before;
        std::size_t after;
        std::string_view inner;
        std::string_view bare;  // without any blank
    };
    const blanks_case cases[] = {
        {"硕士", 0, 0, "硕士", "硕士"},
        {" \t硕士", 2, 0, "硕士", "硕士"},
        {"硕 士" + ideographic_space, 0, 3, "硕 士", "硕士"},
        {"   ", 3, 0, "", ""},                       // blanks alone are all before
        {"\xe3\x80", 0, 0, "\xe3\x80", "\xe3\x80"},  // a cut U+3000 is no blank
        {"a\xe3\x80\x80\x80", 0, 0, "a\xe3\x80\x80\x80", "a\x80"},
    };
    for (const blanks_case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.text));
        EXPECT_EQ(jd::blanks_before(each.text), each.before);
        EXPECT_EQ(jd::blanks_after(each.text), each.after);
        EXPECT_EQ(jd::trimmed(each.text), each.inner);
        EXPECT_EQ(jd::without_blanks(each.text), each.bare);
    }
    EXPECT_EQ(jd::blank_name("  "), "空格");
    EXPECT_EQ(jd::blank_name("\t"), "制表符");
    EXPECT_EQ(jd::blank_name(ideographic_space + ideographic_space), "全角空格");
    EXPECT_EQ(jd::blank_name(" \t"), "空白");
}

TEST(statistic_test, marks_take_the_columns_of_the_blanks_they_stand_for) {
    const std::pair<std::string, std::string> cases[] = {
        {" 硕士", "␣硕士"},
        {"硕 士 ", "硕 士␣"},
        {ideographic_space + "x", "＿x"},
        {"\tx\t", "?x?"},
        {"  ", "␣␣"},
        {"a\x1b"
         "b",
         "a?b"},
    };
    for (const auto& [text, marked] : cases) {
        std::string out = "|";
        std::size_t columns = jd::append_shown_marked(out, text);
        EXPECT_EQ(out, "|" + marked);
        // As wide as what it appended, and as the text shown without marks.
        EXPECT_EQ(columns, jd::columns(marked)) << testing::PrintToString(text);
        EXPECT_EQ(columns, jd::columns(jd::shown(text))) << testing::PrintToString(text);
    }
}

TEST(statistic_test, a_text_is_counted_byte_for_byte_or_said_why_not) {
    const jd::statistic levels(education_levels);
    const jd::statistic posts(job_intentions);
    struct count_case {
        const jd::statistic& by;
        std::string text;
        jd::counting::kind what;
        std::string_view category;  // counted, near or cut
        std::string why;            // near: why_apart
    };
    const count_case cases[] = {
        {levels, "硕士", jd::counting::counted, "硕士", ""},
        {levels, "", jd::counting::empty, "", ""},
        {levels, " 硕士", jd::counting::near, "硕士", "前面有空格"},
        {levels, "硕士\t", jd::counting::near, "硕士", "后面有制表符"},
        {levels, ideographic_space + "博士" + ideographic_space, jd::counting::near, "博士",
         "前面有全角空格，后面有全角空格"},
        {levels, "本科 学士", jd::counting::near, "本科学士", "中间有空白"},
        {levels, "本科", jd::counting::other, "", ""},
        {posts, "sre工程师", jd::counting::near, "SRE工程师", "字母大小写不同"},
        {posts, " Sre 工程师", jd::counting::near, "SRE工程师", "前面有空格，中间有空白，字母大小写不同"},
        {posts, "ＳＲＥ工程师", jd::counting::other, "", ""},  // fullwidth letters are other letters
        {posts, std::string("网络安全工程师").substr(0, 19), jd::counting::cut, "网络安全工程师", ""},
        {posts, "网络安全工程", jd::counting::cut, "网络安全工程师", ""},
        {posts, "网络安全工", jd::counting::other, "", ""},
        // What the register keeps of the name typed after blanks.
        {posts, " 网络安全工程", jd::counting::cut, "网络安全工程师", ""},
        {posts, (ideographic_space + "网络安全工程师").substr(0, 19), jd::counting::cut, "网络安全工程师",
         ""},
        {posts, "  网络安全", jd::counting::other, "", ""},
        {posts, "网络安全工程师", jd::counting::counted, "网络安全工程师",
         ""},  // only from elsewhere: 21 bytes
    };
    for (const count_case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.text));
        jd::counting seen = each.by.count(each.text);
        EXPECT_EQ(seen.what, each.what);
        if (!each.category.empty()) {
            EXPECT_EQ(each.by.name(seen.category), each.category);
        }
        if (seen.what == jd::counting::near) {
            EXPECT_EQ(jd::why_apart(seen, each.text), each.why);
        }
    }
    EXPECT_FALSE(jd::fits(posts.field(), "网络安全工程师"));
    EXPECT_TRUE(jd::fits(posts.field(), "SRE工程师"));
    EXPECT_EQ(jd::why_never(posts.field(), "网络安全工程师"),
              "网络安全工程师有 21 字节，求职意向只放得下 19 字节");
}

// A name whose cut falls inside a four-byte character, three of its bytes
// kept: the field's 19 bytes, or those less the three, are what it keeps;
// a whole character less is not.
TEST(statistic_test, a_name_cut_inside_a_four_byte_character_is_told) {
    const std::string name = "ABCD后端工程\xf0\x9f\x98\x80师";  // U+1F600 at bytes 16-19
    const category_list<1> emoji_posts{job_intentions.field, {name}};
    const jd::statistic posts(emoji_posts);
    ASSERT_FALSE(jd::fits(posts.field(), name));
    const std::pair<std::string, jd::counting::kind> cases[] = {
        {name.substr(0, 19), jd::counting::cut},
        {name.substr(0, 16), jd::counting::cut},
        {name.substr(0, 13), jd::counting::other},
    };
    for (const auto& [text, what] : cases)
        EXPECT_EQ(posts.count(text).what, what) << testing::PrintToString(text);
}

}  // namespace
