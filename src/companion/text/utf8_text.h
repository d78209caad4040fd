// UTF-8 text from a file: made valid, compared without case, and made safe
// for a terminal, for JSON and for a page; its width in terminal columns.
// utf8proc reads the characters and knows their widths and case folds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jd {

// The bytes as valid UTF-8: each ill-formed sequence becomes one U+FFFD.
std::string as_utf8(std::string_view bytes, bool* replaced = nullptr);
bool is_utf8(std::string_view bytes);

// The bytes with every character case-folded as utf8proc folds it (ASCII
// letters among them), for comparing without case; bytes that are not
// UTF-8 stay as they are.
std::string case_folded(std::string_view bytes);

// True when the bytes are UTF-8 but for an incomplete character at their
// very end: what the register's byte cut leaves of a long entry.
bool is_utf8_cut_at_end(std::string_view bytes);
// The bytes less that incomplete character, where is_utf8_cut_at_end.
std::string_view without_cut_character(std::string_view bytes);

// The characters of UTF-8 text: its bytes that begin one.
std::size_t characters(std::string_view utf8);
// The start of UTF-8 text of at most n characters.
std::string_view first_characters(std::string_view utf8, std::size_t n);
// The bytes of the character that begins at text[at], by its lead byte
// (one for a byte that begins none), no more than the text has from there.
std::size_t character_bytes(std::string_view text, std::size_t at);
// The longest start of the text of at most n bytes that ends where a
// character does.
std::string_view whole_characters(std::string_view utf8, std::size_t n);

// The character that begins at text[at]: its code point (-1 for an
// ill-formed sequence, which is one character of its own) and its bytes.
struct code_point {
    std::int32_t code;
    std::size_t size;
};
code_point code_point_at(std::string_view text, std::size_t at);
// The character that ends at text[end] (end > 0), as code_point_at reads it.
code_point code_point_before(std::string_view text, std::size_t end);

// Whether the code point is a CJK ideograph (the unified ideographs, their
// extensions and the compatibility ones).
bool is_han(std::int32_t code);

// The code point appended to out in UTF-8, by utf8proc's encoder.
void append_code_point(std::string& out, std::int32_t code_point);

// True when the UTF-8 text holds what a terminal would act on rather than
// show: what shown() replaces.
bool holds_controls(std::string_view utf8);

// The bytes as a terminal may show them: NUL and every byte of the controls
// that act on a terminal (C0 and C1 controls, DEL, the bidirectional
// controls) as '?', as the register shows them, and what is not UTF-8 as
// U+FFFD.
std::string shown(std::string_view bytes);
void append_shown(std::string& out, std::string_view bytes);  // shown(bytes) onto the end of out
// The same, yielding the columns of what it appended.
std::size_t append_shown_measured(std::string& out, std::string_view bytes);
// A value as a message quotes it: shown, in double quotes, and cut after
// 40 characters with "…".
std::string shown_value(std::string_view text);

// Terminal columns of UTF-8 text, as utf8proc gives them: wide characters
// two, combining marks none; an ill-formed sequence one, as its U+FFFD.
std::size_t columns(std::string_view utf8);

// The text followed by spaces up to the given number of columns.
std::string padded(std::string_view utf8, std::size_t width);

}  // namespace jd
