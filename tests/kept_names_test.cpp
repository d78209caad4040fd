// The names documents are kept under, and the folding that kept texts are
// searched with: the edge cases of each rule, a table each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "companion/kept/kept_names.h"
#include "companion/kept/search_folding.h"

namespace {

constexpr std::size_t name_max = 255;

TEST(kept_names_test, a_name_is_used_only_where_it_can_be_part_of_a_file_s_name) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"张三", "101-张三.pdf"},
        {"Li Lei", "101-Li Lei.pdf"},
        {"J. Smith", "101-J. Smith.pdf"},  // a dot inside is fine
        {"", "101.pdf"},
        {"王/五", "101.pdf"},
        {".hidden", "101.pdf"},
        {"-rf", "101.pdf"},
        {"a\tb", "101.pdf"},       // a control byte
        {"a\x7f", "101.pdf"},      // DEL
        {"a\xc2\x85", "101.pdf"},  // a C1 control
        {"\xe2\x80\xae"
         "三张",
         "101.pdf"},              // a bidirectional override
        {"\xe5\xbc", "101.pdf"},  // a character cut
    };
    for (const auto& [name, kept] : cases)
        EXPECT_EQ(jd::kept_document_name(101, name, ".pdf", 1, name_max), kept) << name;
}

TEST(kept_names_test, a_clash_is_numbered_and_a_name_too_long_for_the_file_system_falls_back) {
    EXPECT_EQ(jd::kept_document_name(101, "张三", ".pdf", 2, name_max), "101-张三-2.pdf");
    EXPECT_EQ(jd::kept_document_name(101, "", ".docx", 3, name_max), "101-3.docx");
    std::string fits(name_max - std::string("101-.docx").size(), 'n');
    EXPECT_EQ(jd::kept_document_name(101, fits, ".docx", 1, name_max), "101-" + fits + ".docx");
    EXPECT_EQ(jd::kept_document_name(101, fits, ".docx", 2, name_max), "101-2.docx");
    EXPECT_EQ(jd::kept_text_name("101-J. Smith-2.pdf"), "101-J. Smith-2.txt");
    EXPECT_EQ(jd::with_clash("101-J. Smith.pdf", 10), "101-J. Smith-10.pdf");
}

TEST(kept_names_test, the_id_a_kept_name_begins_with) {
    EXPECT_EQ(jd::id_of_kept_name("101-张三.pdf"), 101);
    EXPECT_EQ(jd::id_of_kept_name("101.pdf"), 101);
    EXPECT_EQ(jd::id_of_kept_name("101-2.docx"), 101);
    EXPECT_EQ(jd::id_of_kept_name("-5.pdf"), std::nullopt);
    EXPECT_EQ(jd::id_of_kept_name("张三.pdf"), std::nullopt);
    EXPECT_EQ(jd::id_of_kept_name("101x.pdf"), std::nullopt);
    EXPECT_EQ(jd::id_of_kept_name("99999999999.pdf"), std::nullopt);
}

TEST(kept_names_test, folding_takes_full_width_letters_and_the_blanks_between_chinese_characters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ＫＵＢＥＲＮＥＴＥＳ", "KUBERNETES"},
        {"ｇｏ１２３", "go123"},
        {"注册 会计师", "注册会计师"},
        {"注册\t \xe3\x80\x80会计师", "注册会计师"},  // a run of blanks
        {"注 册 会 计 师", "注册会计师"},
        {"熟悉 Go 语言", "熟悉 Go 语言"},  // beside a letter, a blank stays
        {"C++、Go", "C++、Go"},            // punctuation is no Chinese character
        {"，。", "，。"},                  // full-width punctuation stays
        {"甲\n乙", "甲\n乙"},              // a line feed is no blank
        {"𠀀 𠀁", "𠀀𠀁"},                 // supplementary ideographs
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(jd::folded_for_search(text), folded) << text;
}

TEST(kept_names_test, a_text_without_some_form_of_each_character_is_passed_over) {
    jd::folded_word docker("Docker", false);
    EXPECT_TRUE(docker.may_be_in("熟悉 Docker"));
    EXPECT_TRUE(docker.may_be_in("熟悉 Ｄｏｃｋｅｒ"));
    EXPECT_FALSE(docker.may_be_in("熟悉 docker"));
    jd::folded_word any_case("docker", true);
    EXPECT_TRUE(any_case.may_be_in("熟悉 ＤＯＣＫＥＲ"));
    jd::folded_word chinese("注册会计师", false);
    EXPECT_TRUE(chinese.may_be_in("注册 会计师"));
    EXPECT_FALSE(chinese.may_be_in("注册税务师"));
}

}  // namespace
