// The CSV reader: a record that is one simple line is taken whole, the rest
// byte by byte. Both must hand the stage the same records, lines and
// refusals, however the reads divide the input, so inputs read whole are
// compared with the same inputs read a byte at a time. The stage finds the
// header among the first records.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "companion/readers/csv_rows.h"
#include "companion/readers/input_source.h"
#include "row_recorder.h"

namespace {

std::vector<std::string> read_in_pieces(std::string_view text, std::size_t piece_bytes) {
    jd::input_source in(text, piece_bytes);
    staged_recorder sink;
    jd::read_end end = jd::read_csv_rows(in, sink.stage);
    sink.lines.push_back(end == jd::read_end::finished ? "finished" : "refused");
    return sink.lines;
}

// The input read whole, and in pieces of a few sizes, against the input
// read a byte at a time (which never finds a whole line in a piece).
void expect_same_however_read(const std::string& text) {
    std::vector<std::string> byte_by_byte = read_in_pieces(text, 1);
    for (std::size_t piece : {std::size_t{2}, std::size_t{7}, std::size_t{64}, std::size_t{16384}, SIZE_MAX})
        ASSERT_EQ(read_in_pieces(text, piece), byte_by_byte) << "pieces of " << piece << ", input: " << text;
}

TEST(csv_rows_test, simple_lines_as_the_byte_by_byte_reading_has_them) {
    const std::vector<std::string> inputs{
        "编号,姓名\n1,张三\n2,李四\n",
        "编号,姓名\r\n1,张三\r\n2,李四",                        // CRLF, and no line break at the end
        "\xef\xbb\xbf编号,姓名\n1,张三\n",                      // a byte order mark
        "编号,姓名\n\n,\n1,x\n,,\n",                            // empty records, with and without commas
        "编号,姓名\n1\n1,2,3\n,\n1,\n",                         // too few and too many fields
        "编号,姓名\n1,a\rb\n2,c\r\r\n3,d\n",                    // lone CRs inside a line
        "编号,姓名\n1,\"a,\"\"b\"\"\nc\"\n2,x\"y\n3,\"z\"w\n",  // quotes at the start and inside
        "编号,姓名\n1,\"never closed\n2,x\n",
        "编号,姓名\n1,a\0b\n2,\xff\xfe\n",  // NUL and bytes that are not UTF-8 are text to the reader
        "\n\n编号\n7\n",                    // the header on a later line
        "",
        "\n,\n",
    };
    for (const std::string& text : inputs)
        expect_same_however_read(text);
}

TEST(csv_rows_test, random_inputs_as_the_byte_by_byte_reading_has_them) {
    const std::vector<std::string> pieces{
        "a",   "中", ",", ",", "\"", "\r", "\n", "\n", "\r\n", "\xef\xbb\xbf", "\xef", std::string(1, '\0'),
        "\xff"};
    std::mt19937 random(20261222);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        std::size_t length = random() % 40;
        for (std::size_t k = 0; k < length; ++k)
            text += pieces[random() % pieces.size()];
        expect_same_however_read(text);
    }
}

// A record of exactly this many bytes, its ending counted (the CR of a
// CR LF, or the LF), after a header of two columns.
std::string with_record_of(std::size_t bytes, std::string_view ending) {
    return "编号,备注\n1," + std::string(bytes - 3, 'x') + std::string(ending);
}

TEST(csv_rows_test, the_record_limit_falls_at_the_same_byte_on_either_reading) {
    const std::string refusal = "problem 2: 一条记录超过 64 KB，这不像简历文件（一项文字最多 29 字节）";
    for (std::string_view ending : {"\n", "\r\n", "\r"}) {
        for (std::size_t bytes : {jd::row_byte_limit - 1, jd::row_byte_limit, jd::row_byte_limit + 1}) {
            std::string text = with_record_of(bytes, ending) + "2,y\n";
            expect_same_however_read(text);
            std::vector<std::string> whole = read_in_pieces(text, SIZE_MAX);
            bool refused = bytes > jd::row_byte_limit;
            EXPECT_EQ(whole.back(), refused ? "refused" : "finished") << bytes;
            EXPECT_EQ(whole[1] == refusal, refused) << whole[1].substr(0, 80);
        }
    }
}

TEST(csv_rows_test, the_header_is_the_first_record_with_an_id_cell_among_the_first_ten) {
    std::string nine_notes;
    for (int n = 1; n <= 9; ++n)
        nine_notes += "说明" + std::to_string(n) + "\n";
    struct header_case {
        std::string text;
        std::vector<std::string> log;
    };
    const std::vector<header_case> cases{
        {"2024年简历汇总,\n,\n\"制表\n人事部\"\n编号,姓名\n1,x\n",
         {"skipped above 5: 1 3", "header 5:", "row 6: [编号|0|1|-] [姓名|0|x|-]", "finished"}},
        {nine_notes + "姓名,编号\n张三,7\n",
         {"skipped above 10: 1 2 3 4 5 6 7 8 9", "header 10:", "row 11: [编号|0|7|-] [姓名|0|张三|-]",
          "finished"}},
        {nine_notes + "说明10\n编号\n7\n",  // none among the first ten: the first is the header
         {"header 1: problem: 未知的列名“说明1”（列名见 jianli-data export 的表头；不要的列可用 "
          "--skip-unknown "
          "略去） problem: 缺少“编号”列：前 10 行里没有一格是“编号”，所以第 1 行被当作表头",
          "row 2:", "row 3:", "row 4:", "row 5:", "row 6:", "row 7:", "row 8:", "row 9:", "row 10:",
          "row 11:", "row 12:", "finished"}},
        {"姓名,备注\n张三\n",
         {"header 1: problem: 缺少“编号”列：前 10 行里没有一格是“编号”，所以第 1 行被当作表头",
          "row 2: problem : 有 1 个字段，表头有 2 个", "finished"}},
    };
    for (const header_case& one : cases) {
        expect_same_however_read(one.text);
        EXPECT_EQ(read_in_pieces(one.text, SIZE_MAX), one.log) << one.text;
    }
}

TEST(csv_rows_test, a_simple_rows_cells_are_the_headers_fields) {
    EXPECT_EQ(read_in_pieces("编号,姓名\r\n1,张三\r\n\r\n3,\r\n", SIZE_MAX),
              (std::vector<std::string>{"header 1:", "row 2: [编号|0|1|-] [姓名|0|张三|-]",
                                        "row 4: [编号|0|3|-] [姓名|0||-]", "finished"}));
}

}  // namespace
