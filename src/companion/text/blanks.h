// Blanks around a text: the ASCII space, the tab and the ideographic space
// U+3000, which a clerk types or a spreadsheet keeps without anyone seeing
// them, and which make a text another text to the register's comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jd {

// Whether the code point is a blank inside a document's text: the blanks
// above, a line break (inside a cell or a paragraph's XML, U+2028 and
// U+2029 too) and the no-break space.
bool is_blank(std::int32_t code);

// The bytes of the run of blanks at the start of the text, and of the run
// at its end after that: a text of blanks alone is all start.
std::size_t blanks_before(std::string_view text);
std::size_t blanks_after(std::string_view text);

// The text without the blanks at its ends.
std::string_view trimmed(std::string_view text);

// The text without any blank.
std::string without_blanks(std::string_view text);

// What a run of blanks is, for a message: "空格", "制表符", "全角空格", or
// "空白" for a mix of them.
std::string_view blank_name(std::string_view blanks);

// The text as a terminal shows it (append_shown), with each blank at either
// end as a mark as wide as the blank: "␣" for a space, "＿" for U+3000; a
// tab is a control byte's '?' anyway. Yields the columns appended.
std::size_t append_shown_marked(std::string& out, std::string_view text);
// The same without measuring it, for what aligns nothing after it (a card's
// line): a width costs a look-up of every character.
void append_shown_marked_unmeasured(std::string& out, std::string_view text);

}  // namespace jd
