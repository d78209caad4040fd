/*
 * Turns what a workbook cell stores into plain text and back: escaped strings, numbers, date
 * serials, format codes and column letters. The functions keep no state, so they can be called in
 * any order. Both text directions recognise an escape through escape_at, which is why text that
 * merely looks like one survives being written and read again. Number and date conversions return
 * nothing for input they cannot take whole or in range, while the column functions use 0 and an
 * empty string for that.
 */
#include "data/xlsx_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace jd {
namespace {

constexpr int max_column = 16384;  // XFD

// The code unit of an escape _xHHHH_ at the start of text.
std::optional<std::uint32_t> escape_at(std::string_view text) {
    // The length test comes first so that index 6 exists; an escape is exactly seven bytes.
    if (text.size() < 7 || text[0] != '_' || text[1] != 'x' || text[6] != '_')
        return std::nullopt;
    std::uint32_t unit = 0;
    auto [end, error] = std::from_chars(text.data() + 2, text.data() + 6, unit, 16);
    // from_chars stops at the first character that is no hex digit, so _x00G1_ ends early and
    // stays ordinary text.
    if (error != std::errc() || end != text.data() + 6)
        return std::nullopt;
    return unit;
}

// Expects a code point that is no surrogate: one passed in would be written as three bytes of
// invalid UTF-8, so unescaped_text replaces those first.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

// Days since 1970-01-01 as a civil date (the proleptic Gregorian calendar).
std::string civil_date(long long days) {
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. Day 0
    // becomes 719468: era 4, day_of_era 135080, year_of_era 369, day_of_year 306, mp 10, hence
    // 1970-01-01.
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down to their
    // 400-year era.
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long day_of_era = days - era * 146097;
    long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long long mp = (5 * day_of_year + 2) / 153;
    long long day = day_of_year - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    long long year = year_of_era + era * 400 + (month <= 2);
    std::array<char, 64> text{};  // room for any long long, though a date's year has four digits
    std::snprintf(text.data(), text.size(), "%04lld-%02lld-%02lld", year, month, day);
    return text.data();
}

// The first section of a format code without what it shows literally:
// quoted text, escaped characters, fill and padding characters, and
// bracketed colours, conditions and locales.
std::string format_letters(std::string_view code) {
    std::string out;
    for (std::size_t i = 0; i < code.size() && code[i] != ';'; ++i) {
        char c = code[i];
        if (c == '"') {
            // Jumps to the closing quote, so a semicolon inside quotes does not end the section.
            i = code.find('"', i + 1);
        } else if (c == '[') {
            i = code.find(']', i + 1);
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            out += c;
        }
        // An unclosed quote or bracket ends the scan; without this, ++i would wrap npos to 0 and
        // start over endlessly.
        if (i == std::string_view::npos)
            break;
    }
    return out;
}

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
        i += 7;
        std::uint32_t cp = *unit;
        if (is_high_surrogate(cp)) {
            std::optional<std::uint32_t> low = escape_at(stored.substr(i));
            if (low && is_low_surrogate(*low)) {
                // Joins two escapes into one character: _xD83D__xDE00_ gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xd800) << 10) + (*low - 0xdc00);
                i += 7;
            }
        }
        // A surrogate without its partner has no UTF-8 form and becomes U+FFFD. A following escape
        // that was no low surrogate is not consumed, and is read on the next turn.
        append_utf8(out, is_high_surrogate(cp) || is_low_surrogate(cp) ? 0xfffd : cp);
    }
    return out;
}

std::string escaped_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view rest = text.substr(i);
        // U+FFFE and U+FFFF are not allowed in XML even as character references, so they are
        // stored as escapes.
        if (rest.substr(0, 3) == "\xef\xbf\xbe" || rest.substr(0, 3) == "\xef\xbf\xbf") {
            out += rest[2] == '\xbe' ? "_xFFFE_" : "_xFFFF_";
            i += 2;
            continue;
        }
        // Escapes only the underscore, and the original one closes the escape: _x0041_ is stored
        // as _x005F_x0041_, which reads back as _x0041_.
        if (escape_at(rest))
            out += "_x005F";
        out += text[i];
    }
    return out;
}

std::optional<std::string> number_text(std::string_view stored) {
    double value = 0;
    auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test; trailing characters refuse
    // the text as a whole.
    if (stored.empty() || error != std::errc() || end != stored.data() + stored.size() ||
        !std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return "0";                // and not "-0"
    std::array<char, 400> text{};  // the longest double in fixed notation is 309 digits
    char* first = text.data();
    char* last = text.data() + text.size();
    // Whole numbers are written without an exponent, so 1e21 gives all 22 digits; others take the
    // shortest form that reads back as the same double.
    auto written = std::trunc(value) == value ? std::to_chars(first, last, value, std::chars_format::fixed)
                                              : std::to_chars(first, last, value);
    return std::string(first, written.ptr);
}

std::optional<std::string> date_text(double serial, bool from_1904) {
    constexpr double last_day = 2958465;  // 9999-12-31 in the 1900 system
    // The range is checked before the cast to an integer, which would be undefined for a huge
    // double. The upper bound lets the last day keep a time of day, which floor then drops.
    if (!std::isfinite(serial) || serial < (from_1904 ? 0 : 1) || serial >= last_day + 1)
        return std::nullopt;
    auto day = static_cast<long long>(std::floor(serial));
    if (from_1904)
        return civil_date(day - 24107);  // 1904-01-01 is day 24107 before 1970-01-01
    if (day == 60)
        return "1900-02-29";  // the day the 1900 system has and the calendar does not
    // Serials after the extra day are one too high: 1 gives -25567, which is 1900-01-01, and 61
    // gives -25508, which is 1900-03-01.
    return civil_date(day - (day > 60 ? 25569 : 25568));
}

bool is_date_format(int id, std::string_view code) {
    constexpr std::array<int, 18> built_in_dates{14, 15, 16, 17, 22, 27, 28, 29, 30,
                                                 31, 36, 50, 51, 52, 53, 54, 57, 58};
    // A given code overrides the id. Only d and y count, since m may also mean minutes; the
    // literal parts must be gone first, or the d in [Red] would make a date.
    if (!code.empty())
        return format_letters(code).find_first_of("dDyY") != std::string::npos;
    return std::find(built_in_dates.begin(), built_in_dates.end(), id) != built_in_dates.end();
}

int column_of_reference(std::string_view reference) {
    int column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        // Checked at each letter, so a long run of letters cannot overflow the int.
        if (column > max_column)
            return 0;
    }
    return i > 0 && i <= 3 ? column : 0;
}

std::string column_letters(int column) {
    std::string out;
    // Letters are digits 1 to 26 with no zero, hence the minus one. 28 gives B, then 1 gives A, so
    // "AB"; zero or less gives an empty string.
    for (; column > 0; column = (column - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (column - 1) % 26));
    return out;
}

}  // namespace jd
