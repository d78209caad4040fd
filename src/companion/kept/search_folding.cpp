#include "companion/kept/search_folding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "companion/text/byte_table.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

constexpr std::int32_t ideographic_space = 0x3000;

// The blanks a PDF leaves between Chinese characters; a line's end is no
// such blank, so that a found line stays one line.
bool is_space_between(std::int32_t code) { return code == ' ' || code == '\t' || code == ideographic_space; }

// The ASCII letter or digit a full-width one stands for, or 0.
char ascii_of_full_width(std::int32_t code) {
    bool digit = code >= 0xFF10 && code <= 0xFF19;
    bool letter = (code >= 0xFF21 && code <= 0xFF3A) || (code >= 0xFF41 && code <= 0xFF5A);
    return digit || letter ? static_cast<char>(code - 0xFF00 + 0x20) : '\0';
}

// The full-width form of an ASCII letter or digit.
std::string full_width_of(char ascii) {
    std::string form;
    append_code_point(form, static_cast<unsigned char>(ascii) - 0x20 + 0xFF00);
    return form;
}

// The bytes where folding may change something: the blanks, and the lead
// bytes of U+3000 and of the full-width forms. The runs between them are
// copied as they are.
constexpr byte_table may_fold =
    table_of_bytes([](unsigned byte) { return byte == ' ' || byte == '\t' || byte == 0xE3 || byte == 0xEF; });

}  // namespace

std::string folded_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool after_chinese = false;  // the last character, whose run may have been copied whole
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = find_byte(text, at, may_fold);
        if (next > at) {
            after_chinese = is_han(code_point_before(text, next).code);
            out.append(text, at, next - at);
            at = next;
            continue;
        }
        auto [code, bytes] = code_point_at(text, at);
        if (is_space_between(code)) {
            std::size_t end = at + bytes;
            std::int32_t after = -1;
            while (end < text.size()) {
                code_point next_one = code_point_at(text, end);
                after = next_one.code;
                if (!is_space_between(after))
                    break;
                end += next_one.size;
            }
            if (!(after_chinese && end < text.size() && is_han(after)))
                out.append(text, at, end - at);
            after_chinese = false;
            at = end;
            continue;
        }
        char ascii = ascii_of_full_width(code);
        if (ascii)
            out += ascii;
        else
            out.append(text, at, bytes);
        after_chinese = is_han(code);
        at += bytes;
    }
    return out;
}

folded_word::folded_word(std::string_view word, bool ignore_case) : folded_(folded_for_search(word)) {
    if (ignore_case)
        folded_ = case_folded(folded_);
    for (std::size_t at = 0; at < folded_.size();) {
        std::size_t size = character_bytes(folded_, at);
        std::string character = folded_.substr(at, size);
        auto byte = static_cast<unsigned char>(character[0]);
        at += size;
        std::vector<std::string> forms;
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            forms = {character, full_width_of(character[0])};
            if (ignore_case && std::isalpha(byte) != 0) {
                char other = static_cast<char>(std::toupper(byte));
                forms.insert(forms.end(), {std::string(1, other), full_width_of(other)});
            }
        } else if (byte != ' ' && byte != '\t' &&
                   (byte < 0x80 || !ignore_case || is_han(code_point_at(character, 0).code))) {
            forms = {character};  // folding leaves it as it is, and so does case folding
        }
        if (!forms.empty() && std::find(forms_.begin(), forms_.end(), forms) == forms_.end())
            forms_.push_back(std::move(forms));
    }
}

bool folded_word::may_be_in(std::string_view text) const {
    return std::all_of(forms_.begin(), forms_.end(), [&](const std::vector<std::string>& forms) {
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
            return text.find(form) != std::string_view::npos;
        });
    });
}

}  // namespace jd
