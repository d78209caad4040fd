/*
 * Checks the console's reads and screen elements against scripted input. Most tests hand element()
 * the input and an action and compare the text it returns with what should have been shown.
 * Reading tests often add a second read, which reveals how much input the first one took. The
 * buffering test drives the port itself, because it has to look at the output between calls.
 */
#include <climits>
#include <string>

#include "session_fixture.h"

namespace {

using console_test = session_test;

using namespace std::string_literals;

// One scripted input with the result number_entry must return and the target it must leave.
struct number_case {
    std::string answers;
    bool yields;
    std::int32_t value;  // the target afterwards; it starts as 77
    const char* next;    // the line the following read gets
};

// A sign needs a digit directly after it: "-12abc" gives -12, but "- 5" and "+" give nothing. The
// limit is on the value, not the number of digits, so a long run of zeros before 9 still gives 9,
// while 2147483648, one above INT_MAX, is refused.
TEST_F(console_test, number_entry_takes_the_integer_at_the_start_of_a_line) {
    const number_case cases[] = {
        {"5\nnext\n", true, 5, "next"},
        {"  \t-12abc\nnext\n", true, -12, "next"},
        {"+2\nnext\n", true, 2, "next"},
        {" 3 letters 4\nnext\n", true, 3, "next"},
        {"\n \t\r\n\r\n42\nnext\n", true, 42, "next"},  // blank lines are skipped
        {"7\r\nnext\n", true, 7, "next"},               // CR LF line ends
        {"abc\nnext\n", false, 77, "next"},
        {"- 5\nnext\n", false, 77, "next"},
        {"+\nnext\n", false, 77, "next"},
        {"x5\nnext\n", false, 77, "next"},
        {"\0"
         "5\nnext\n"s,
         false, 77, "next"},  // a NUL is not a blank
        {"2147483647\nnext\n", true, INT_MAX, "next"},
        {"-2147483648\nnext\n", true, INT_MIN, "next"},
        {"2147483648\nnext\n", false, 77, "next"},  // beyond 32 bits: no integer
        {"-2147483649\nnext\n", false, 77, "next"},
        {"99999999999999999999999\nnext\n", false, 77, "next"},
        {"00000000000000000000000000000009\nnext\n", true, 9, "next"},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.answers);
        // No answer contains 77, so finding it afterwards shows that a refused line left the
        // target alone.
        std::int32_t target = 77;
        bool yields = false;
        char next[20];
        element(c.answers, [&] {
            yields = number_entry(target);
            // Getting "next" here proves that the first read took its whole line, including
            // leftovers such as "abc", and no more.
            text_entry("", next);
        });
        EXPECT_EQ(yields, c.yields);
        EXPECT_EQ(target, c.value);
        EXPECT_STREQ(next, c.next);
    }
}

// The width is in bytes, not characters. Seven characters of three bytes make 21, so keeping 19
// leaves only the first byte of the seventh. The line of ten million bytes must still be consumed
// whole.
TEST_F(console_test, text_entry_keeps_width_minus_one_bytes_and_zero_fills) {
    struct text_case {
        std::string line;
        std::string kept;
    };
    const std::string seven_chinese = "一二三四五六七";  // 21 bytes
    const text_case cases[] = {
        {"", ""},
        {"  both ends  \r", "  both ends  \r"},  // blanks and CR are part of the text
        {std::string(19, 'a'), std::string(19, 'a')},
        {std::string(25, 'b'), std::string(19, 'b')},
        {seven_chinese, seven_chinese.substr(0, 19)},  // cut inside the seventh character
        {std::string(10'000'000, 'c'), std::string(19, 'c')},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.line.size());
        char field[20];
        // Filling with X first makes any byte that text_entry fails to write show up in the zero
        // check.
        std::memset(field, 'X', sizeof field);
        char next[20];
        std::string shown = element(c.line + "\nafter\n", [&] {
            text_entry("输入姓名:", field);
            text_entry("", next);
        });
        EXPECT_EQ(shown, "输入姓名:");
        EXPECT_EQ(std::string(field, c.kept.size()), c.kept);
        // Starts at the terminator and runs to the end of the field; with 19 bytes kept it checks
        // only the last one.
        for (std::size_t b = c.kept.size(); b < sizeof field; ++b)
            EXPECT_EQ(field[b], '\0') << "byte " << b;
        EXPECT_STREQ(next, "after");
    }
}

// 0, 10, -1 and abc draw one error each, which makes four. The answer 9x is accepted as 9, because
// only the integer at the start of the line counts.
TEST_F(console_test, choice_prompt_retries_until_an_answer_in_range) {
    int choice = 0;
    std::string shown =
        element("0\n10\n-1\nabc\n\n   \n9x\n", [&] { choice = choice_prompt(choice_1_to_9); });
    EXPECT_EQ(choice, 9);
    const std::string prompt = "\t\t\t请输入你的选择(1-9):";
    const std::string error = "\t\t\t你输入错误，请重新输入你的选择(1-9):";
    EXPECT_EQ(shown, prompt + error + error + error + error);  // blank lines draw nothing
}

TEST_F(console_test, the_three_one_or_two_prompts_differ_only_in_the_range) {
    EXPECT_EQ(choice_1_or_2.prompt, "\t\t\t请输入你的选择(1 or 2):");
    EXPECT_EQ(choice_1_dash_2.error, "\t\t\t你输入错误，请重新输入你的选择(1 - 2):");
    EXPECT_EQ(choice_1_2.prompt, "\t\t\t请输入你的选择(1-2):");
    int choice = 0;
    // 3 is a proper integer but out of range, so it draws the error; +2 is then taken as 2.
    std::string shown = element("3\n+2\n", [&] { choice = choice_prompt(choice_1_or_2); });
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(shown, "\t\t\t请输入你的选择(1 or 2):\t\t\t你输入错误，请重新输入你的选择(1 or 2):");
}

// Whatever is typed before Enter belongs to the same line and is dropped with it.
TEST_F(console_test, pause_and_wait_take_exactly_one_line) {
    char next[20];
    std::string shown = element("typed before enter\nnext\n", [&] {
        pause_for_enter();
        text_entry("", next);
    });
    EXPECT_EQ(shown, "按回车继续...\n");
    EXPECT_STREQ(next, "next");
    element("\nnext\n", [&] {
        wait_for_enter();
        text_entry("", next);
    });
    EXPECT_STREQ(next, "next");
}

TEST_F(console_test, every_read_ends_the_session_when_the_input_is_over) {
    char field[20];
    std::int32_t id = 0;
    // Runs one read on the given input and tells whether input_ended came out. The exception is
    // caught inside the action, so element() returns normally.
    auto ends = [&](std::string answers, auto read) {
        bool ended = false;
        element(answers, [&] {
            try {
                read();
            } catch (const input_ended&) {
                ended = true;
            }
        });
        return ended;
    };
    EXPECT_TRUE(ends("", [&] { number_entry(id); }));
    EXPECT_TRUE(ends("\n  \n", [&] { number_entry(id); }));  // only blank lines, then the end
    EXPECT_TRUE(ends("", [&] { text_entry("", field); }));
    EXPECT_TRUE(ends("", [&] { wait_for_enter(); }));
    EXPECT_TRUE(ends("", [&] { pause_for_enter(); }));
    // 0 is out of range, so the prompt reads again and only then meets the end.
    EXPECT_TRUE(ends("0\n", [&] { choice_prompt(choice_1_to_9); }));
    // A last line without a line feed is still a line.
    EXPECT_FALSE(ends("5", [&] { number_entry(id); }));
    // field and id are shared by the reads above, so these checks see what the last successful one
    // stored.
    EXPECT_EQ(id, 5);
    EXPECT_FALSE(ends("last", [&] { text_entry("", field); }));
    EXPECT_STREQ(field, "last");
}

TEST_F(console_test, output_reaches_the_port_before_each_read_and_each_wait) {
    // A fresh port starts with no output and no waits, so the checks below see only what this test
    // causes.
    port_ = scripted_port{};
    port_.input = "1\n";
    use_port(port_);
    print("prompt:");
    EXPECT_EQ(port_.output, "");  // still buffered
    std::int32_t id = 0;
    // The read must send the buffered prompt first, or the operator would be asked for input
    // without seeing the question.
    number_entry(id);
    EXPECT_EQ(port_.output, "prompt:");
    print("。");
    wait_one_second();
    EXPECT_EQ(port_.output, "prompt:。");
    EXPECT_EQ(port_.waits, 1);
}

// An ordinary frame has 49 dashes and a wide one 50. A banner adds three line feeds below its
// lower frame, which the option and confirm blocks do not.
TEST_F(console_test, screen_elements_draw_their_fixed_texts) {
    const std::string frame = "\t\t\t" + std::string(49, '-') + "\n";
    // These sequences move the cursor home, erase the screen and erase the scrollback.
    EXPECT_EQ(element("", [] { clear(); }), "\033[H\033[2J\033[3J");
    EXPECT_EQ(element("", [] { wide_frame_line(); }), "\t\t\t" + std::string(50, '-') + "\n");
    EXPECT_EQ(element("", [] { banner("T"); }), frame + "T\n" + frame + "\n\n\n");
    EXPECT_EQ(element("", [] { option_block({"a", "b"}); }), frame + "a\nb\n" + frame);
    EXPECT_EQ(element("", [] { confirm_block("c"); }), frame + "c\n" + frame);
}

}  // namespace
