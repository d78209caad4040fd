#include "register/console/table_view.h"

#include <climits>

#include "record/shown_text.h"
#include "session_fixture.h"

namespace {

class table_view_test : public session_test {
protected:
    std::string row_of(const struct person& p) {
        return element("", [&] { record_row(p); });
    }
};

const std::string rule = std::string(261, '-') + "\n";

// Terminal columns of UTF-8 text in which every non-ASCII character is a
// double-width three-byte one.
std::size_t columns_of(std::string_view text) {
    std::size_t cols = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : 3;
        cols += c < 0x80 ? 1 : 2;
    }
    return cols;
}

TEST_F(table_view_test, rule_line_is_261_dashes) {
    EXPECT_EQ(element("", [] { rule_line(); }), rule);
}

TEST_F(table_view_test, header_row_is_324_bytes_and_260_columns) {
    std::string header = element("", [] { header_row(); });
    EXPECT_EQ(header,
              "|编号    |姓名        |性别  |出生年月日    |联系电话       |个人电子邮箱          "
              "|最高学历  |毕业院校            |专业            |工作年限  |求职意向        "
              "|技能特长            |前公司名称          |前公司任职时间    |前公司岗位职责      "
              "|备注            |\n");
    EXPECT_EQ(header.size(), 325u);
    EXPECT_EQ(columns_of(header.substr(0, 324)), 260u);
}

TEST_F(table_view_test, an_empty_slot_row_is_zero_and_cells_of_spaces) {
    struct person empty {};
    std::string row = row_of(empty);
    EXPECT_EQ(row,
              "|0       |            |      |              |               |                      "
              "|          |                    |                |          |                "
              "|                    |                    |                  |                    "
              "|                |\n");
    EXPECT_EQ(row.size(), 261u);
}

TEST_F(table_view_test, every_bar_of_an_ascii_row_stands_under_a_header_bar) {
    struct person p {};
    p.id = 12345678;
    std::strcpy(p.name, "Zhang San");
    std::strcpy(p.email, "zs@example.com");
    std::strcpy(p.tip, "ok");
    std::string header = element("", [] { header_row(); });
    std::string row = row_of(p);
    std::vector<std::size_t> header_bars, row_bars;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == '|')
            header_bars.push_back(columns_of(header.substr(0, i)));
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i] == '|')
            row_bars.push_back(i);
    EXPECT_EQ(header_bars, row_bars);
    EXPECT_EQ(header_bars.size(), 17u);
}

TEST_F(table_view_test, values_are_padded_by_bytes_and_never_cut) {
    struct value_case {
        std::int32_t id;
        std::string name;
        std::string row_start;  // the id and name cells
    };
    const value_case cases[] = {
        {-5, "", "|-5      |            |"},
        {123456789, "", "|123456789|            |"},
        {INT_MIN, "", "|-2147483648|            |"},
        {1, "张三", "|1       |张三      |"},                                  // 6 bytes, 6 spaces
        {1, std::string(19, 'n'), "|1       |" + std::string(19, 'n') + "|"},  // longer than 12: whole
    };
    for (const value_case& c : cases) {
        struct person p {};
        p.id = c.id;
        std::memcpy(p.name, c.name.data(), c.name.size());
        EXPECT_EQ(row_of(p).substr(0, c.row_start.size()), c.row_start);
    }
}

TEST_F(table_view_test, a_field_without_nul_shows_its_whole_width_and_no_more) {
    struct person p {};
    p.id = 1;
    std::memset(p.sex, 'S', sizeof p.sex);  // 15 bytes, no NUL
    std::memset(p.born, 'B', sizeof p.born);
    std::string row = row_of(p);
    EXPECT_NE(row.find("|" + std::string(15, 'S') + "|" + std::string(15, 'B') + "|"), std::string::npos);
}

TEST_F(table_view_test, a_table_of_one_record_is_head_row_and_rule) {
    struct person p {};
    p.id = 3;
    std::string header = element("", [] { header_row(); });
    EXPECT_EQ(element("", [&] { record_table(p); }), rule + header + rule + row_of(p) + rule);
    EXPECT_EQ(element("", [] { table_head(); }), rule + header + rule);
}

// Rows of table slots are kept between listings; a kept row must never
// outlive a change to its slot, however small.
TEST_F(table_view_test, a_slot_row_follows_every_change_to_the_slot) {
    person[3].id = 5;
    std::strcpy(person[3].name, "Ann");
    EXPECT_EQ(row_of(person[3]).substr(0, 23), "|5       |Ann         |");
    person[3].name[0] = 'B';
    EXPECT_EQ(row_of(person[3]).substr(0, 23), "|5       |Bnn         |");
    person[3].id = -5;
    EXPECT_EQ(row_of(person[3]).substr(0, 23), "|-5      |Bnn         |");
    std::strcpy(person[3].tip, "end");
    EXPECT_NE(row_of(person[3]).find("|end             |\n"), std::string::npos);
    struct person copy = person[3];  // not a slot: drawn from its own bytes
    std::strcpy(copy.name, "Cat");
    EXPECT_EQ(row_of(copy).substr(0, 23), "|-5      |Cat         |");
    EXPECT_EQ(row_of(person[3]).substr(0, 23), "|-5      |Bnn         |");
}

}  // namespace

namespace {

// Only the bytes that act on a terminal or reorder what it shows change,
// one '?' each.
TEST(shown_text_test, control_bytes_become_question_marks_and_nothing_else_changes) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2J", "?[2J"},
        {"a\tb\rc\x07\x7f", "a?b?c??"},
        {"\xc2\x80\xc2\x9f", "????"},              // C1 controls, both bytes
        {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},  // a no-break space and é are text
        {"x\xc2", "x\xc2"},                        // a lead byte cut off at the end
        {"\x9b", "\x9b"},                          // a lone continuation byte is no C1 control
        {"张三 ~", "张三 ~"},
        // The bidirectional controls, each byte: U+061C, U+200E, U+200F,
        // U+202A-U+202E and U+2066-U+2069; their neighbours are text.
        {"\xd8\x9c\xd8\x9b", "??\xd8\x9b"},
        {"\xe2\x80\x8e\xe2\x80\x8f", "??????"},
        {"\xe2\x80\x8d\xe2\x80\x90", "\xe2\x80\x8d\xe2\x80\x90"},  // U+200D, U+2010
        {"\xe2\x80\xaagnp.exe\xe2\x80\xae", "???gnp.exe???"},
        {"\xe2\x80\xa9\xe2\x80\xaf", "\xe2\x80\xa9\xe2\x80\xaf"},  // U+2029, U+202F
        {"\xe2\x81\xa6x\xe2\x81\xa9", "???x???"},
        {"\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x81\xa5\xe2\x81\xaa"},  // U+2065, U+206A
        {"\xe2\x80", "\xe2\x80"},                                  // cut off at the end
        {"\xe2\x80\x1b", "\xe2\x80?"},
    };
    for (const auto& [stored, shown] : cases) {
        std::string out(stored.size(), '\0');
        copy_shown(stored, out.data());
        EXPECT_EQ(out, shown) << stored;
    }
}

}  // namespace
