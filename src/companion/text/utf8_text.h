// UTF-8 text from a file: made valid, compared without case, and made safe
// for a terminal, for JSON and for a page; its width in terminal columns.
// utf8proc reads the characters and knows their widths and case folds.
#pragma once

#include <cstddef>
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

// The bytes as a terminal may show them: NUL and every byte of the controls
// that act on a terminal (C0 and C1 controls, DEL, the bidirectional
// controls) as '?', as the register shows them, and what is not UTF-8 as
// U+FFFD.
std::string shown(std::string_view bytes);
void append_shown(std::string& out, std::string_view bytes);
// A value as a message quotes it: shown, in double quotes, and cut after
// 40 characters with "…".
std::string shown_value(std::string_view text);  // shown(bytes) onto the end of out
// The same, yielding the columns of what it appended.
std::size_t append_shown_measured(std::string& out, std::string_view bytes);

// Terminal columns of UTF-8 text, as utf8proc gives them: wide characters
// two, combining marks none; an ill-formed sequence one, as its U+FFFD.
std::size_t columns(std::string_view utf8);

// The text followed by spaces up to the given number of columns.
std::string padded(std::string_view utf8, std::size_t width);

}  // namespace jd
