#include "companion/kept/search_folding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "companion/text/byte_table.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

constexpr std::string_view ideographic_space = "\xE3\x80\x80";

// The code point of the three-byte character at p (lead byte E0-EF), which
// the text holds whole.
std::uint32_t three_byte_code(const unsigned char* p) {
    return ((p[0] & 0x0FU) << 12U) | ((p[1] & 0x3FU) << 6U) | (p[2] & 0x3FU);
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The bytes of the whole character at text[at] when it is a Chinese one
// (the unified ideographs, their extension A and compatibility forms, and
// the supplementary ideographs), else 0.
std::size_t chinese_at(std::string_view text, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    std::size_t left = text.size() - at;
    if (left >= 3 && p[0] >= 0xE3 && p[0] <= 0xEF && is_continuation(p[1]) && is_continuation(p[2])) {
        std::uint32_t code = three_byte_code(p);
        bool chinese = (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF);
        return chinese ? 3 : 0;
    }
    if (left >= 4 && p[0] == 0xF0 && p[1] >= 0xA0 && p[1] <= 0xAF && is_continuation(p[2]) &&
        is_continuation(p[3]))
        return 4;
    return 0;
}

// The bytes of the blank at text[at], else 0.
std::size_t blank_at(std::string_view text, std::size_t at) {
    if (text[at] == ' ' || text[at] == '\t')
        return 1;
    return text.compare(at, ideographic_space.size(), ideographic_space) == 0 ? ideographic_space.size() : 0;
}

// The ASCII letter or digit a full-width one at text[at] stands for (EF BC 90 to
// EF BD 9A), or 0.
char ascii_of_full_width(std::string_view text, std::size_t at) {
    if (text.size() - at < 3 || static_cast<unsigned char>(text[at]) != 0xEF)
        return 0;
    auto second = static_cast<unsigned char>(text[at + 1]);
    auto third = static_cast<unsigned char>(text[at + 2]);
    if ((second != 0xBC && second != 0xBD) || !is_continuation(third))
        return 0;
    std::uint32_t code = (second == 0xBC ? 0xFF00U : 0xFF40U) + (third - 0x80U);
    bool digit = code >= 0xFF10 && code <= 0xFF19;
    bool letter = (code >= 0xFF21 && code <= 0xFF3A) || (code >= 0xFF41 && code <= 0xFF5A);
    return digit || letter ? static_cast<char>(code - 0xFF00U + 0x20U) : '\0';
}

// Whether the character that ends where text[at] begins is a Chinese one.
bool chinese_before(std::string_view text, std::size_t at) {
    return (at >= 3 && chinese_at(text, at - 3) == 3) || (at >= 4 && chinese_at(text, at - 4) == 4);
}

// The bytes where folding may change something: the blanks, and the lead
// bytes of U+3000 and of the full-width forms.
constexpr byte_table may_fold =
    table_of_bytes([](unsigned byte) { return byte == ' ' || byte == '\t' || byte == 0xE3 || byte == 0xEF; });

// The full-width form of an ASCII letter or digit.
std::string full_width_of(char ascii) {
    auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(ascii)) - 0x20U + 0xFF00U;
    return {static_cast<char>(0xE0U | (code >> 12U)), static_cast<char>(0x80U | ((code >> 6U) & 0x3FU)),
            static_cast<char>(0x80U | (code & 0x3FU))};
}

}  // namespace

std::string folded_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = find_byte(text, at, may_fold);
        out.append(text, at, next - at);
        if (next == text.size())
            break;
        at = next;
        if (std::size_t blank = blank_at(text, at)) {
            std::size_t end = at + blank;
            while (end < text.size() && (blank = blank_at(text, end)) != 0)
                end += blank;
            if (!(chinese_before(text, at) && end < text.size() && chinese_at(text, end)))
                out.append(text, at, end - at);
            at = end;
        } else if (char ascii = ascii_of_full_width(text, at)) {
            out += ascii;
            at += 3;
        } else {
            out += text[at++];  // the lead byte of another character: the rest goes with the next run
        }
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
        } else if (byte != ' ' && byte != '\t' && (byte < 0x80 || !ignore_case || chinese_at(character, 0))) {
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
