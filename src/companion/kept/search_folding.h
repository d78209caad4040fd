// How a kept text is searched: a document's text holds what a typed word
// does not, full-width letters and digits (ＫＵＢＥＲＮＥＴＥＳ) and the blanks a
// PDF leaves between Chinese characters (注册 会计师). Both the text and the
// word are folded the same way before one is looked for in the other.
#pragma once

#include <string>
#include <string_view>

namespace jd {

// The text with each full-width letter and digit as its ASCII one, and the
// blanks (space, tab, U+3000) between two Chinese characters dropped; line
// feeds stay where they are, so that the lines of the folded text are the
// lines of the text.
std::string folded_for_search(std::string_view text);

}  // namespace jd
