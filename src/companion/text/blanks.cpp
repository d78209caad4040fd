#include "companion/text/blanks.h"

#include "companion/text/utf8_text.h"

namespace jd {
namespace {

constexpr std::string_view ideographic_space = "\xe3\x80\x80";

// The bytes of the blank the text begins with, or 0.
std::size_t blank_at_start(std::string_view text) {
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
        return 1;
    return text.substr(0, ideographic_space.size()) == ideographic_space ? ideographic_space.size() : 0;
}

// The bytes of the blank the text ends with, or 0.
std::size_t blank_at_end(std::string_view text) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        return 1;
    bool wide = text.size() >= ideographic_space.size() &&
                text.substr(text.size() - ideographic_space.size()) == ideographic_space;
    return wide ? ideographic_space.size() : 0;
}

}  // namespace

std::size_t blanks_before(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t one = 0; (one = blank_at_start(text.substr(n))) > 0;)
        n += one;
    return n;
}

std::size_t blanks_after(std::string_view text) {
    text.remove_prefix(blanks_before(text));
    std::size_t n = 0;
    for (std::size_t one = 0; (one = blank_at_end(text.substr(0, text.size() - n))) > 0;)
        n += one;
    return n;
}

std::string_view trimmed(std::string_view text) {
    text.remove_prefix(blanks_before(text));
    text.remove_suffix(blanks_after(text));
    return text;
}

std::string without_blanks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t blank = blank_at_start(text.substr(i));
        if (blank == 0)
            out += text[i];
        i += blank == 0 ? 1 : blank;
    }
    return out;
}

std::string_view blank_name(std::string_view blanks) {
    auto all = [&](std::string_view one) {
        if (blanks.empty() || blanks.size() % one.size() != 0)
            return false;
        for (std::size_t i = 0; i < blanks.size(); i += one.size())
            if (blanks.substr(i, one.size()) != one)
                return false;
        return true;
    };
    if (all(" "))
        return "空格";
    if (all("\t"))
        return "制表符";
    if (all(ideographic_space))
        return "全角空格";
    return "空白";
}

namespace {

// Each blank as its mark; the columns.
std::size_t append_marks(std::string& out, std::string_view blanks) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < blanks.size();) {
        std::size_t blank = blank_at_start(blanks.substr(i));
        if (blank == ideographic_space.size()) {
            out += "\xef\xbc\xbf";  // U+FF3F, two columns as U+3000
            width += 2;
        } else {
            out += blanks[i] == ' ' ? "\xe2\x90\xa3" : "?";  // U+2423 for a space
            width += 1;
        }
        i += blank;
    }
    return width;
}

}  // namespace

std::size_t append_shown_marked(std::string& out, std::string_view text) {
    std::size_t before = blanks_before(text);
    std::size_t after = blanks_after(text);
    std::size_t width = append_marks(out, text.substr(0, before));
    width += append_shown_measured(out, text.substr(before, text.size() - before - after));
    return width + append_marks(out, text.substr(text.size() - after));
}

void append_shown_marked_unmeasured(std::string& out, std::string_view text) {
    std::size_t before = blanks_before(text);
    std::size_t after = blanks_after(text);
    append_marks(out, text.substr(0, before));
    append_shown(out, text.substr(before, text.size() - before - after));
    append_marks(out, text.substr(text.size() - after));
}

}  // namespace jd
