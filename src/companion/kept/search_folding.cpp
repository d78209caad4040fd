#include "companion/kept/search_folding.h"

#include <cstdint>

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
    return digit || letter ? static_cast<char>(code - 0xFF00U + 0x20U) : 0;
}

}  // namespace

std::string folded_for_search(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool after_chinese = false;
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80 && byte != ' ' && byte != '\t') {
            out += text[at++];
            after_chinese = false;
            continue;
        }
        if (std::size_t blank = blank_at(text, at)) {
            std::size_t end = at + blank;
            while (end < text.size() && (blank = blank_at(text, end)) != 0)
                end += blank;
            if (!(after_chinese && end < text.size() && chinese_at(text, end)))
                out.append(text, at, end - at);
            after_chinese = false;
            at = end;
            continue;
        }
        if (char ascii = ascii_of_full_width(text, at)) {
            out += ascii;
            after_chinese = false;
            at += 3;
            continue;
        }
        std::size_t chinese = chinese_at(text, at);
        after_chinese = chinese != 0;
        out += text[at++];
        for (std::size_t k = 1; k < chinese; ++k)
            out += text[at++];
    }
    return out;
}

}  // namespace jd
