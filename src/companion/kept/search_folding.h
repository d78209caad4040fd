// How a kept text is searched: a document's text holds what a typed word
// does not, full-width letters and digits (ＫＵＢＥＲＮＥＴＥＳ) and the blanks a
// PDF leaves between Chinese characters (注册 会计师). Both the text and the
// word are folded the same way before one is looked for in the other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jd {

// The text with each full-width letter and digit as its ASCII one, and the
// blanks (space, tab, U+3000) between two Chinese characters dropped; line
// feeds stay where they are, so that the lines of the folded text are the
// lines of the text.
std::string folded_for_search(std::string_view text);

// A word to look for in texts folded so (and case-folded for -i), with the
// characters a text must hold, in one of their forms, to hold the word once
// folded: most texts are passed over without being folded.
class folded_word {
public:
    folded_word(std::string_view word, bool ignore_case);
    const std::string& folded() const { return folded_; }
    // False when some character of the word is in the text in none of the
    // forms that fold to it.
    bool may_be_in(std::string_view text) const;

private:
    std::string folded_;
    std::vector<std::vector<std::string>> forms_;  // of each character checked: its forms in a text
};

}  // namespace jd
