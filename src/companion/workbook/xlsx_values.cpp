/*
 * Converts between a workbook's stored strings and the program's text, numbers and column indexes,
 * keeping no state between calls. Reading and writing share one test for an escape, so what the
 * writer protects is just what the reader would otherwise decode. A stored number is parsed to a
 * double and printed afresh, so its original spelling is lost.
 */
#include "companion/workbook/xlsx_values.h"

#include "companion/limits.h"
#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace jd {
namespace {

// The code unit of an escape _xHHHH_ at the start of text.
std::optional<std::uint32_t> escape_at(std::string_view text) {
    if (text.size() < 7 || text[0] != '_' || text[1] != 'x' || text[6] != '_')
        return std::nullopt;
    return whole_number<std::uint32_t>(text.substr(2, 4), 16);
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

}  // namespace

std::string unescaped_text(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        std::optional<std::uint32_t> unit = escape_at(stored.substr(i));
        if (!unit) {
            out += stored[i++];
            continue;
        }
        // Stepping past the whole escape keeps its result from being decoded again:
        // "_x005F_x0041_" gives the literal "_x0041_".
        i += 7;
        std::uint32_t cp = *unit;
        if (is_high_surrogate(cp)) {
            std::optional<std::uint32_t> low = escape_at(stored.substr(i));
            if (low && is_low_surrogate(*low)) {
                // A pair makes one character: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. A surrogate left without its partner becomes U+FFFD below.
                cp = 0x10000 + ((cp - 0xd800) << 10) + (*low - 0xdc00);
                i += 7;
            }
        }
        append_code_point(
            out, static_cast<std::int32_t>(is_high_surrogate(cp) || is_low_surrogate(cp) ? 0xfffd : cp));
    }
    return out;
}

std::string escaped_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = text.substr(i);
        if (rest.substr(0, 3) == "\xef\xbf\xbe" || rest.substr(0, 3) == "\xef\xbf\xbf") {
            out += rest[2] == '\xbe' ? "_xFFFE_" : "_xFFFF_";
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
            continue;
        }
        // The underscore copied next closes this escape, making "_x005F_".
        if (escape_at(rest))
            out += "_x005F";
        out += text[i];
    }
    return out;
}

std::string decimal_text(double value) {
    std::array<char, 400> text{};  // the longest double in fixed notation is 309 digits
    char* first = text.data();
    char* last = text.data() + text.size();
    // An integer in fixed notation, every digit: 1e23 is 99999999999999991611392.
    auto written = std::trunc(value) == value ? std::to_chars(first, last, value, std::chars_format::fixed)
                                              : std::to_chars(first, last, value);
    // std::to_chars writes no terminator, so the end it returns bounds the string.
    return {first, written.ptr};
}

std::optional<std::string> number_text(std::string_view stored) {
    std::optional<double> value = whole_number<double>(stored);
    // Infinities and NaN are turned away here, before decimal_text, which expects a finite value.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    if (*value == 0)
        return "0";  // and not "-0"
    return decimal_text(*value);
}

int column_of_reference(std::string_view reference) {
    int column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        // Letters are base 26 digits from 1 to 26: "AB12" gives 1, then 1 * 26 + 2 = 28, and stops
        // at the digit.
        column = column * 26 + (reference[i] - 'A' + 1);
        // Checked at each letter, so a long run of letters cannot overflow the int.
        if (column > last_column)
            return 0;
    }
    return i > 0 && i <= 3 ? column : 0;
}

}  // namespace jd
