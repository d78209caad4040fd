#include "companion/text/blanks.h"

#include "companion/text/utf8_text.h"

namespace jd {
namespace {

constexpr std::string_view ideographic_space = "\xe3\x80\x80";

// The bytes of the blank the text begins with, or 0. Most texts begin with
// a byte that begins no blank, and are done at that byte.
std::size_t blank_at_start(std::string_view text) {
    if (text.empty())
        return 0;
    if (text[0] == ' ' || text[0] == '\t')
        return 1;
    bool wide =
        text[0] == ideographic_space[0] && text.substr(0, ideographic_space.size()) == ideographic_space;
    return wide ? ideographic_space.size() : 0;
}

// The bytes of the blank the text ends with, or 0; most are done at the last byte.
std::size_t blank_at_end(std::string_view text) {
    if (text.empty())
        return 0;
    if (text.back() == ' ' || text.back() == '\t')
        return 1;
    bool wide = text.back() == ideographic_space.back() && text.size() >= ideographic_space.size() &&
                text.substr(text.size() - ideographic_space.size()) == ideographic_space;
    return wide ? ideographic_space.size() : 0;
}

}  // namespace

bool is_blank(std::int32_t code) {
    return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == 0x3000 || code == 0xA0 ||
           code == 0x2028 || code == 0x2029;
}

std::size_t blanks_before(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t one = 0; (one = blank_at_start(text.substr(n))) > 0;)
        n += one;
    return n;
}

namespace {

// The bytes of the run of blanks at the end of a text that begins with none.
std::size_t blanks_at_end(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t one = 0; (one = blank_at_end(text.substr(0, text.size() - n))) > 0;)
        n += one;
    return n;
}

}  // namespace

std::size_t blanks_after(std::string_view text) { return blanks_at_end(text.substr(blanks_before(text))); }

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

namespace {

// A text cut where its blanks end and begin: the blanks before, the text
// between, the blanks after; each end looked at once.
struct blanks_around {
    std::string_view before, between, after;
};

// Whether a blank can begin or end the text, by its first and last byte:
// most texts are done there.
bool may_have_blanks_at_ends(std::string_view text) {
    auto may_be_blank = [](char byte, char wide) { return byte == ' ' || byte == '\t' || byte == wide; };
    return !text.empty() && (may_be_blank(text.front(), ideographic_space.front()) ||
                             may_be_blank(text.back(), ideographic_space.back()));
}

blanks_around split_at_blanks(std::string_view text) {
    if (!may_have_blanks_at_ends(text))
        return {{}, text, {}};
    std::size_t before = blanks_before(text);
    std::string_view rest = text.substr(before);
    std::size_t after = blanks_at_end(rest);
    return {text.substr(0, before), rest.substr(0, rest.size() - after), rest.substr(rest.size() - after)};
}

}  // namespace

std::size_t append_shown_marked(std::string& out, std::string_view text) {
    blanks_around parts = split_at_blanks(text);
    std::size_t width = parts.before.empty() ? 0 : append_marks(out, parts.before);
    width += append_shown_measured(out, parts.between);
    return width + (parts.after.empty() ? 0 : append_marks(out, parts.after));
}

void append_shown_marked_unmeasured(std::string& out, std::string_view text) {
    blanks_around parts = split_at_blanks(text);
    if (!parts.before.empty())
        append_marks(out, parts.before);
    append_shown(out, parts.between);
    if (!parts.after.empty())
        append_marks(out, parts.after);
}

}  // namespace jd
