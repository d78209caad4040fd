/*
 * Turns a stored field into valid UTF-8, warning at most once, whichever of the two repairs it
 * needs.
 */
#include "companion/text/unicode_text.h"

#include <string_view>

#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {

std::string unicode_text(int slot_index, const struct person& record, const text_field& field) {
    auto warn = [&](const char* what) {
        say(where(slot_index, record) + ", " + std::string(field.label) + what);
    };
    std::string_view stored = text_of(record, field);
    // Must come before as_utf8(), which would turn the broken end into U+FFFD; with other damage
    // earlier in the text, it does.
    if (is_utf8_cut_at_end(stored)) {
        warn(": 最后一个字不完整，已去掉");
        return std::string(without_cut_character(stored));
    }
    std::string text(stored);
    bool replaced = false;
    text = as_utf8(text, &replaced);
    if (replaced)
        warn(": 不是有效的 UTF-8，已换成 U+FFFD");
    return text;
}

}  // namespace jd
