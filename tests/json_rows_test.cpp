// The JSON reader gives the same rows and says the same things however the
// reads divide the input, whatever the input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "companion/readers/input_source.h"
#include "companion/readers/json_rows.h"
#include "row_recorder.h"

namespace {

// What one read leaves behind, so that two reads of the same text can be compared: how it ended,
// and the recorder's lines for rows and problems in the order they came.
struct reading {
    jd::read_end end;
    std::vector<std::string> lines;
};

// The baseline of the comparisons: built without a piece size, while in_pieces sets one and
// as_a_stream goes through a file.
reading in_one_piece(const std::string& json) {
    jd::input_source in(json);
    row_recorder sink;
    jd::read_end end = jd::read_json_rows(in, sink);
    return {end, sink.lines};
}

// Read from a file, in the source's pieces.
reading as_a_stream(const std::string& json) {
    // A writable array, because mkstemp puts the real name in place of the X's; open and remove
    // below then use that name.
    char path[] = "/tmp/json_rows_test.XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, json.data(), json.size()), static_cast<ssize_t>(json.size()));
    close(fd);
    jd::input_source in;
    EXPECT_TRUE(in.open(path, nullptr));
    row_recorder sink;
    jd::read_end end = jd::read_json_rows(in, sink);
    // Removed after the read, not before it: the source is opened by name and read in pieces.
    std::remove(path);
    return {end, sink.lines};
}

// A string literal with the NUL bytes in it.
template <std::size_t size>
std::string bytes(const char (&literal)[size]) {
    // The array's size counts the closing NUL, so one is taken off. "[{\"id\": 1}]\0[]" gives 14
    // bytes, where a plain conversion from const char* would stop at the NUL and keep 11.
    return std::string(literal, size - 1);
}

// Handed over in pieces of this many bytes, as reads of a pipe may divide it.
reading in_pieces(const std::string& json, std::size_t piece_bytes) {
    jd::input_source in(json, piece_bytes);
    row_recorder sink;
    jd::read_end end = jd::read_json_rows(in, sink);
    return {end, sink.lines};
}

// The name goes in unescaped, so a caller can put broken UTF-8 into the string; a quote in it
// would end the string early.
std::string element(int id, const std::string& name) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"("})";
}

// An element of exactly this many bytes, its name filled out with x.
std::string element_of(std::size_t bytes) {
    // The frame {"id": 1, "name": ""} is 21 bytes, so 65536 gives 65515 x's. Fewer than 21 bytes
    // would wrap the unsigned subtraction around.
    return element(1, std::string(bytes - element(1, "").size(), 'x'));
}

// Many resumes, so that the stream's pieces fall inside elements.
std::string many(int count, const std::string& tail) {
    // A comma follows the last element too, so the tail starts where another element is due: with
    // "]" alone the array ends in a trailing comma.
    std::string json = "[\n";
    for (int k = 1; k <= count; ++k)
        json += "  " + element(k, "张三" + std::to_string(k)) + ",\n";
    return json + tail;
}

TEST(json_rows_test, the_same_in_one_piece_and_in_pieces_of_any_size) {
    const std::string long_text(70000, 'x');
    // Longer than the 64 KB (65536 bytes) one value may take, so inputs built on it cross the
    // limit.
    const std::vector<std::string> inputs{
        "[]",
        "\xef\xbb\xbf[" + element(1, "a") + "]",
        "[" + element(1, "a") + ", 3, \"x\", null, [1]]",
        R"([{"id": 1, "name": {"deep": ["x", {"y": 1}]}, "remark": true, "slot": 2.5, "phone": 1e5}])",
        R"([{"id": 99999999999999999999, "slot": -9223372036854775808, "sex": -0}])",
        R"([{"id": 1, "name": "a\u0000b\n\"\\\/\u4e2d\ud83d\ude00"}])",
        R"({"id": 1})",
        "5",
        "",
        "[",
        R"([{"id": 1,}])",
        R"([{"id": 1} {"id": 2}])",
        "[{\"id\": 1}]\n\n  x",
        bytes("[{\"id\": 1}]\0[]"),
        bytes("[{\"id\": 1, \"name\": \"a\0b\"}]"),
        bytes("[\0{\"id\": 1}]"),
        "[{\"id\": 9, \"name\": \"\xe4\xb8\x83\xe5\x90s\x1a\xad\x97\"}]",
        "[{\"id\": 1, \"name\": \"\xe4\xb8\"}]",
        "[{\"id\": 1, \"n\xff\": \"a\"}]",
        R"([{"id": 1, "name": "\ud800"}])",
        R"([{"id": 1, "name": "\udc00"}])",
        R"([{"id": 1e400}])",
        R"([{"id": 01}])",
        "[{\"id\": 1, \"name\": \"" + long_text + "\"}]",
        "[{\"id\": 1}" + std::string(70000, ' ') + "]",
        "[" + element(1, "a") + ", {\"id\": 2, \"name\": \"" + long_text + "\"}]",
        "[" + element_of(65536) + "]",
        "[" + element_of(65537) + "]",
        // Ends where the element's limit falls, or a byte before or after.
        "[" + element_of(65537).substr(0, 65535),
        "[" + element_of(65537).substr(0, 65536),
        "[" + element_of(65537),
        "[{\"id\": 1}]" + std::string(70000, ' ') + "x",
        "[{\"id\": 1}]" + std::string(70000, '\n') + "[]",
        "[" + element(1, "a") + ", " + element_of(65536) + std::string(65535, ' ') + "]",
        many(3000, "  {\"id\": 1,}\n]"),
        many(3000, "  {\"id\": 0, \"name\": \"" + long_text + "\"}\n]"),
        many(3000, "  {\"id\": 0, \"name\": \"\xc0\xaf\"}\n]"),
        many(3000, "]"),
    };
    for (const std::string& json : inputs) {
        SCOPED_TRACE(json.substr(0, 80));
        reading whole = in_one_piece(json);
        // 65536 leaves a remainder of 2 when divided by 7, so pieces of 7 bytes do not line up
        // with the 64 KB limit.
        for (const reading& streamed : {as_a_stream(json), in_pieces(json, 7), in_pieces(json, 1)}) {
            EXPECT_EQ(whole.end, streamed.end);
            EXPECT_EQ(whole.lines, streamed.lines);
        }
    }
}

TEST(json_rows_test, says_what_is_wrong_and_where) {
    // A bad byte is named by its own column: the \x1f follows 20 bytes of frame and 40 a's, hence
    // 61. A number out of range or a text that is not UTF-8 is named by the column just past it:
    // 1e400 fills columns 10 to 14 and the message says 15. For a value or a blank stretch that is
    // too long, the line is the one where it starts.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"([{"id": 1,}])", "problem 0: 不是有效的 JSON（第 1 行第 11 列）"},
        {"[\n  {\"id\": 1e400}]", "problem 0: 不是有效的 JSON（有超出范围的数，第 2 行第 15 列）"},
        {"[{\"id\": 1,\n \"name\": \"\xe4\xb8\"}]",
         "problem 0: 不是有效的 JSON（有不是 UTF-8 的文字，第 2 行第 14 列）；JSON 总是 UTF-8：文件若是 GBK "
         "等编码，先用 iconv -f gbk -t utf-8 转换"},
        {bytes("[{\"id\": 1}]\0[]"), "problem 0: 不是有效的 JSON（第 1 行第 12 列）"},
        {R"({"id": 1})", "problem 0: 应当是一个 JSON 数组，每份简历一个对象"},
        {bytes("\xff\xfe[\0]\0"),
         "problem 0: 开头是 UTF-16 的字节顺序标记：JSON 总是 UTF-8，先用 iconv -f utf-16 -t utf-8 转换"},
        {bytes("\xfe\xff\0[\0]"),
         "problem 0: 开头是 UTF-16 的字节顺序标记：JSON 总是 UTF-8，先用 iconv -f utf-16 -t utf-8 转换"},
        {"[{\"id\": 1, \"name\": \"" + std::string(40, 'a') + "\x1f\"}]",
         "problem 0: 不是有效的 JSON（第 1 行第 61 列）"},
        {"[\n{\"id\": 1, \"name\": \"" + std::string(70000, 'x') + "\"}]",
         "problem 0: 从第 2 行起的一个值超过 64 KB，这不像简历文件（一项文字最多 29 字节）"},
        {"[\n" + element_of(65537) + "]",
         "problem 0: 从第 2 行起的一个值超过 64 KB，这不像简历文件（一项文字最多 29 字节）"},
        // The parser takes the limit for the end of the input: what follows
        // the array there was once never looked at.
        {"[{\"id\": 1}\n]" + std::string(70000, ' ') + "x",
         "problem 0: 从第 2 行起有超过 64 KB 的空白，这不像简历文件"},
        {"[{\"id\": 1}" + std::string(70000, '\n') + "]",
         "problem 0: 从第 1 行起有超过 64 KB 的空白，这不像简历文件"},
    };
    for (const auto& [json, said] : cases) {
        SCOPED_TRACE(json.substr(0, 80));
        for (const reading& read : {in_one_piece(json), as_a_stream(json), in_pieces(json, 7)}) {
            EXPECT_EQ(read.end, jd::read_end::refused);
            // Must stop the test here, as back() on an empty vector is undefined. The last line is
            // the one compared, since rows before the fault may have left lines of their own.
            ASSERT_FALSE(read.lines.empty());
            EXPECT_EQ(read.lines.back(), said);
        }
    }
}

// 65536 is the largest size taken; the test above has 65537 refused.
TEST(json_rows_test, an_element_of_up_to_64_kb_is_read_whole) {
    for (std::size_t bytes : {std::size_t{65535}, std::size_t{65536}}) {
        SCOPED_TRACE(bytes);
        std::string json = "[" + element_of(bytes) + "]";
        for (const reading& read : {in_one_piece(json), as_a_stream(json), in_pieces(json, 7)}) {
            EXPECT_EQ(read.end, jd::read_end::finished);
            ASSERT_EQ(read.lines.size(), 1U);
            // The line with an empty name is 28 characters, and the name adds the element's size
            // less its 21 bytes of frame: for 65536 that is 28 + 65515 = 65543. A name cut short
            // anywhere would give a smaller size.
            EXPECT_EQ(read.lines[0].size(),
                      bytes + std::string("row 0: [id|1||1] [name|0||-]").size() - element(1, "").size());
        }
    }
}

TEST(json_rows_test, cells_keep_their_keys_texts_and_numbers) {
    // The last field of a cell is its whole number, or - without one: 1.0 gives none although its
    // value is whole, and 18446744073709551616, which is 2^64, gives none because it does not fit.
    // The element that is no object still takes row number 1, and reading goes on to row 2.
    reading read = in_one_piece(
        R"([{"id": 7, "name": "张三", "slot": 1.0, "remark": null}, "x", {"id": 18446744073709551616}])");
    EXPECT_EQ(read.end, jd::read_end::finished);
    EXPECT_EQ(read.lines, (std::vector<std::string>{
                              "row 0: [id|1||7] [name|0|张三|-] [slot|2||-] [remark|3||-]",
                              "row 1: problem : 不是对象",
                              "row 2: [id|1||-]",
                          }));
}

}  // namespace
