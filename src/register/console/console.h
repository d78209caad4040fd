// The elements every screen is drawn from, and the line-based input that
// every answer follows. Output is gathered in a buffer and written when the
// program is about to wait (for a line or a second) or the buffer is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "register/console/port.h"

// Thrown by any read that finds the input ended, where the port's
// end_session returns; the session ends there.
struct input_ended {};

// Routes all console traffic through port and forgets any buffered bytes.
void use_port(console_port& port);

void print(std::string_view text);      // exactly text
void show_line(std::string_view text);  // text and a line feed
void print_int(std::int32_t value);     // in decimal
void flush_output();

void clear();
void frame_line();
void wide_frame_line();
void banner(std::string_view title);
void option_block(std::initializer_list<std::string_view> options);
void confirm_block(std::string_view confirm_line);

// A choice prompt: its prompt text, its error text, and the highest choice.
struct choice_texts {
    std::string_view prompt;
    std::string_view error;
    int max;
};
extern const choice_texts choice_1_or_2;    // confirm blocks
extern const choice_texts choice_1_dash_2;  // partial modify's field
extern const choice_texts choice_1_2;       // modify and delete screens
extern const choice_texts choice_1_to_4;    // statistics screen
extern const choice_texts choice_1_to_6;    // query screen
extern const choice_texts choice_1_to_9;    // main menu

// Prints the prompt and reads until an answer from 1 to max.
int choice_prompt(const choice_texts& texts);

// Reads the integer at the start of the next non-blank line into target.
// A line without one (or with one outside 32 bits) leaves target as it was
// and yields false.
bool number_entry(std::int32_t& target);

// Prints the prompt and stores the first width-1 bytes of the next line,
// zero-filling the rest of the field.
void text_entry(std::string_view prompt, char* field, std::size_t width);

template <std::size_t N>
void text_entry(std::string_view prompt, char (&field)[N]) {
    text_entry(prompt, field, N);
}

void wait_for_enter();   // one line read and dropped, nothing shown
void pause_for_enter();  // "按回车继续..." and a wait for Enter
void wait_one_second();
void show_progress(std::string_view text);  // text, then two dots a second apart
