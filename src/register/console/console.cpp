#include "register/console/console.h"

#include <charconv>
#include <cstring>

namespace {

struct console_state {
    console_port* port = nullptr;  // where bytes go and come from
    char out[1 << 16];             // screen bytes not yet written
    std::size_t out_len = 0;       // bytes used in out
    char in[1 << 16];              // answer bytes read ahead
    std::size_t in_pos = 0;        // next unread byte in in
    std::size_t in_end = 0;        // end of the bytes held in in
    bool input_over = false;       // the port has reported the end
};

console_state con;

constexpr int end_of_input = -1;

// The next answer byte, or end_of_input. Everything shown so far reaches
// the screen before the program waits for more input.
int next_byte() {
    if (con.in_pos == con.in_end) {
        if (con.input_over)
            return end_of_input;
        flush_output();
        con.in_pos = 0;
        con.in_end = con.port->read(con.in, sizeof con.in);
        if (con.in_end == 0) {
            con.input_over = true;
            return end_of_input;
        }
    }
    return static_cast<unsigned char>(con.in[con.in_pos++]);
}

// Every read takes a whole line; a read that finds nothing ends the session.
int first_byte_of_line() {
    int c = next_byte();
    if (c == end_of_input) {
        flush_output();
        con.port->end_session();
        throw input_ended{};
    }
    return c;
}

// Drops what is left of the line after byte c, the line feed included.
void skip_rest_of_line(int c) {
    while (c != '\n' && c != end_of_input) {
        const char* begin = con.in + con.in_pos;
        const void* lf = std::memchr(begin, '\n', con.in_end - con.in_pos);
        if (lf) {
            con.in_pos += static_cast<std::size_t>(static_cast<const char*>(lf) - begin) + 1;
            return;
        }
        con.in_pos = con.in_end;
        c = next_byte();
    }
}

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool ends_line(int c) { return c == '\n' || c == end_of_input; }

// Parses an optional sign and digits starting at byte c; the line's rest is
// dropped either way.
bool parse_integer(int c, std::int32_t& target) {
    bool negative = c == '-';
    if (c == '+' || c == '-')
        c = next_byte();
    if (!is_digit(c)) {
        skip_rest_of_line(c);
        return false;
    }
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; is_digit(c); c = next_byte())
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (c - '0');
    skip_rest_of_line(c);
    if (magnitude > (negative ? limit : limit - 1))
        return false;
    target = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

constexpr std::string_view clear_bytes = "\033[H\033[2J\033[3J";
constexpr std::string_view frame = "\t\t\t-------------------------------------------------";
constexpr std::string_view wide_frame = "\t\t\t--------------------------------------------------";

}  // namespace

const choice_texts choice_1_or_2{
    "\t\t\t请输入你的选择(1 or 2):", "\t\t\t你输入错误，请重新输入你的选择(1 or 2):", 2};
const choice_texts choice_1_dash_2{
    "\t\t\t请输入你的选择(1 - 2):", "\t\t\t你输入错误，请重新输入你的选择(1 - 2):", 2};
const choice_texts choice_1_2{"\t\t\t请输入你的选择(1-2):", "\t\t\t你输入错误，请重新输入你的选择(1-2):", 2};
const choice_texts choice_1_to_4{
    "\t\t\t请输入你的选择(1-4):", "\t\t\t你输入错误，请重新输入你的选择(1-4):", 4};
const choice_texts choice_1_to_6{
    "\t\t\t请输入你的选择(1-6):", "\t\t\t你输入错误，请重新输入你的选择(1-6):", 6};
const choice_texts choice_1_to_9{
    "\t\t\t请输入你的选择(1-9):", "\t\t\t你输入错误，请重新输入你的选择(1-9):", 9};

void use_port(console_port& port) {
    con.port = &port;
    con.out_len = 0;
    con.in_pos = con.in_end = 0;
    con.input_over = false;
}

void flush_output() {
    if (con.out_len > 0)
        con.port->write(con.out, con.out_len);
    con.out_len = 0;
}

void print(std::string_view text) {
    if (con.out_len + text.size() > sizeof con.out) {
        flush_output();
        if (text.size() > sizeof con.out) {
            con.port->write(text.data(), text.size());
            return;
        }
    }
    std::memcpy(con.out + con.out_len, text.data(), text.size());
    con.out_len += text.size();
}

void show_line(std::string_view text) {
    print(text);
    print("\n");
}

void print_int(std::int32_t value) {
    char digits[12];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    print({digits, static_cast<std::size_t>(end - digits)});
}

// The terminal is cleared by its own escape codes: cursor home, erase the
// screen, erase the scrollback. No shell is run for it.
void clear() { print(clear_bytes); }

void frame_line() { show_line(frame); }

void wide_frame_line() { show_line(wide_frame); }

void banner(std::string_view title) {
    frame_line();
    show_line(title);
    frame_line();
    show_line("\n\n");
}

void option_block(std::initializer_list<std::string_view> options) {
    frame_line();
    for (std::string_view option : options)
        show_line(option);
    frame_line();
}

void confirm_block(std::string_view confirm_line) { option_block({confirm_line}); }

int choice_prompt(const choice_texts& texts) {
    print(texts.prompt);
    for (;;) {
        std::int32_t choice = 0;
        if (number_entry(choice) && choice >= 1 && choice <= texts.max)
            return choice;
        print(texts.error);
    }
}

bool number_entry(std::int32_t& target) {
    int c;
    do {
        c = first_byte_of_line();
        while (is_blank(c))
            c = next_byte();
    } while (ends_line(c));
    return parse_integer(c, target);
}

void text_entry(std::string_view prompt, char* field, std::size_t width) {
    print(prompt);
    std::size_t kept = 0;
    int c = first_byte_of_line();
    for (; !ends_line(c) && kept + 1 < width; c = next_byte())
        field[kept++] = static_cast<char>(c);
    std::memset(field + kept, 0, width - kept);
    skip_rest_of_line(c);
}

void wait_for_enter() { skip_rest_of_line(first_byte_of_line()); }

void pause_for_enter() {
    show_line("按回车继续...");
    wait_for_enter();
}

void wait_one_second() {
    flush_output();
    con.port->wait_one_second();
}

void show_progress(std::string_view text) {
    print(text);
    for (int dot = 0; dot < 2; ++dot) {
        print("。");
        wait_one_second();
    }
}
