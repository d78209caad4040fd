/*
 * Sorts a text into one of five outcomes against the category names, and words the reasons. The
 * names are folded once, at construction; count() looks for an exact name first, and only then for
 * a cut one or one that differs by blanks or letter case. The blank counts it yields are bytes of
 * the text it was given, so why_apart() must get that same text.
 */
#include "companion/text/statistic.h"

#include <fmt/format.h>

#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The text is what the field keeps of a name that does not fit, typed
// after the blanks the text begins with: the name's first bytes, or those
// but for the part of a character the cut leaves at the end.
bool cut_from(const text_field& field, std::string_view name, std::string_view text) {
    std::size_t before = blanks_before(text);
    // Blanks that fill the field leave no room for the name, and the subtraction below would wrap
    // round.
    if (before >= field.width - 1)
        return false;
    text.remove_prefix(before);
    // With 19 bytes of room, a name of seven three-byte characters keeps six and one stray byte;
    // the 18 bytes of the six alone pass too.
    std::string_view kept = name.substr(0, field.width - 1 - before);
    if (text == kept)
        return true;
    // A character is at most four bytes: whole characters end less than four before the cut.
    return !text.empty() && text.size() <= kept.size() && kept.size() - text.size() < 4 &&
           kept.substr(0, text.size()) == text && is_utf8_cut_at_end(kept) && is_utf8(text);
}

}  // namespace

bool without_case(std::string_view text, std::string& folded) {
    bool ascii = true;
    bool upper = false;
    for (char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (ascii && !upper)
        return true;
    if (!ascii) {
        folded = case_folded(text);
        return folded == text;
    }
    // Only ASCII with a capital gets here, so the lowered copy is sure to differ.
    folded.assign(text);
    for (char& c : folded)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return false;
}

void statistic::fold_names() {
    for (std::string_view name : names_) {
        std::string folded;
        // One entry for each name, in order: count() uses the same index in both lists.
        folded_.push_back(without_case(name, folded) ? std::string(name) : folded);
    }
}

counting statistic::count(std::string_view text) const {
    if (text.empty())
        return {counting::empty};
    for (std::size_t k = 0; k < names_.size(); ++k)
        if (text == names_[k])
            return {counting::counted, k};
    std::string bare = without_blanks(text);
    std::string folded;
    std::string_view compared = without_case(bare, folded) ? std::string_view(bare) : folded;
    // Runs after every exact comparison has failed, so a cut form that is itself another
    // category's name counts there.
    for (std::size_t k = 0; k < names_.size(); ++k) {
        if (!fits(field_, names_[k]) && cut_from(field_, names_[k], text))
            return {counting::cut, k};
        if (compared != folded_[k])
            continue;
        counting near{counting::near, k, blanks_before(text), blanks_after(text)};
        std::string_view inner = trimmed(text);
        near.blanks_inside = without_blanks(inner).size() != inner.size();
        // The blanks are already gone from bare, so they cannot pass for a difference of case.
        near.letter_case = bare != names_[k];
        return near;
    }
    return {counting::other};
}

std::string why_apart(const counting& near, std::string_view text) {
    std::string why;
    auto add = [&](std::string_view part) { why += (why.empty() ? "" : "，") + std::string(part); };
    if (near.blanks_before > 0)
        add("前面有" + std::string(blank_name(text.substr(0, near.blanks_before))));
    if (near.blanks_after > 0)
        add("后面有" + std::string(blank_name(text.substr(text.size() - near.blanks_after))));
    if (near.blanks_inside)
        add("中间有空白");
    if (near.letter_case)
        add("字母大小写不同");
    return why;
}

std::string why_never(const text_field& field, std::string_view name) {
    return fmt::format("{}有 {} 字节，{}只放得下 {} 字节", name, name.size(), field.label, field.width - 1);
}

}  // namespace jd
