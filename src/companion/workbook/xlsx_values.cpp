#include "companion/workbook/xlsx_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace jd {
namespace {

constexpr int max_column = 16384;  // XFD

// The code unit of an escape _xHHHH_ at the start of text.
std::optional<std::uint32_t> escape_at(std::string_view text) {
    if (text.size() < 7 || text[0] != '_' || text[1] != 'x' || text[6] != '_')
        return std::nullopt;
    std::uint32_t unit = 0;
    auto [end, error] = std::from_chars(text.data() + 2, text.data() + 6, unit, 16);
    if (error != std::errc() || end != text.data() + 6)
        return std::nullopt;
    return unit;
}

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
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long day_of_era = days - era * 146097;
    long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long long mp = (5 * day_of_year + 2) / 153;
    long long day = day_of_year - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    long long year = year_of_era + era * 400 + (month <= 2);
    std::array<char, 64> text{};  // room for any long long, though a date's year has four digits
    std::snprintf(text.data(), text.size(), "%04lld-%02lld-%02lld", year, month, day);
    return text.data();
}

// Numbers are read by strtod and written by printf, of the C library, and
// not by std::from_chars and std::to_chars: the C++ runtime's floating-point
// conversions need libm, one more library for every run to load. Both are
// held to what the standard ones do, byte for byte.

// What the text of a number is, when it is one as std::from_chars reads a
// double in its general format: digits, or "inf", "infinity" or "nan".
struct number_syntax {
    enum kind_t { decimal, infinity, not_a_number } kind;
    bool nonzero_digit;  // whether a digit before the exponent is not 0
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t end_of_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at]))
        ++at;
    return at;
}

// Whether text is word, its letters in either case.
bool is_word(std::string_view text, std::string_view word) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [&](char a, char b) { return lower(a) == b; });
}

// The characters a NaN may carry in its parentheses, as in "nan(1_a)".
bool is_nan_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_not_a_number(std::string_view text) {
    if (text.size() < 3 || !is_word(text.substr(0, 3), "nan"))
        return false;
    std::string_view tail = text.substr(3);
    if (tail.empty())
        return true;
    if (tail.size() < 2 || tail.front() != '(' || tail.back() != ')')
        return false;
    std::string_view inside = tail.substr(1, tail.size() - 2);
    return std::all_of(inside.begin(), inside.end(), is_nan_char);
}

// The syntax std::from_chars accepts for a double, the whole text: a minus
// and no plus, no blanks, no hexadecimal, an exponent only with its digits.
std::optional<number_syntax> syntax_of(std::string_view text) {
    std::string_view rest = text.substr(0, 1) == "-" ? text.substr(1) : text;
    if (is_word(rest, "inf") || is_word(rest, "infinity"))
        return number_syntax{number_syntax::infinity, false};
    if (is_not_a_number(rest))
        return number_syntax{number_syntax::not_a_number, false};
    std::size_t at = end_of_digits(rest, 0);
    std::size_t digits = at;
    if (at < rest.size() && rest[at] == '.') {
        std::size_t fraction_end = end_of_digits(rest, at + 1);
        digits += fraction_end - at - 1;
        at = fraction_end;
    }
    if (digits == 0)
        return std::nullopt;
    bool nonzero_digit = rest.substr(0, at).find_first_of("123456789") != std::string_view::npos;
    if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
        std::size_t exponent =
            at + 1 < rest.size() && (rest[at + 1] == '+' || rest[at + 1] == '-') ? at + 2 : at + 1;
        at = end_of_digits(rest, exponent);
        if (at == exponent)
            return std::nullopt;
    }
    if (at != rest.size())
        return std::nullopt;
    return number_syntax{number_syntax::decimal, nonzero_digit};
}

// Every double from 2^52 up is an integer; below, the cast drops the fraction.
bool is_integer(double value) {
    constexpr double all_integers = 4503599627370496.0;  // 2^52
    return value >= all_integers || value <= -all_integers ||
           static_cast<double>(static_cast<long long>(value)) == value;
}

// A decimal's significant digits and where its point stands: the value is
// 0.DIGITS times ten to the power point.
struct decimal {
    std::array<char, 17> digits{};  // 17 digits tell any double from its neighbours
    int count = 0;
    int point = 0;
};

// The magnitude rounded to count significant digits (1 to 17), as printf rounds.
decimal rounded(double magnitude, int count) {
    std::array<char, 32> text{};  // as long as 1.2345678901234567e-308
    std::snprintf(text.data(), text.size(), "%.*e", count - 1, magnitude);
    decimal out;
    out.count = count;
    out.digits[0] = text[0];
    std::copy_n(text.begin() + 2, count - 1, out.digits.begin() + 1);             // after the point
    std::size_t exponent = count == 1 ? 2 : static_cast<std::size_t>(count) + 2;  // after the 'e'
    out.point = static_cast<int>(std::strtol(text.data() + exponent, nullptr, 10)) + 1;
    return out;
}

double value_of(const decimal& number) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*se%d", number.count, number.digits.data(),
                  number.point - number.count);
    return std::strtod(text.data(), nullptr);
}

// The next decimal of as many digits above (step 1) or below (step -1).
decimal stepped(decimal number, int step) {
    for (int i = number.count - 1; i >= 0; --i) {
        char& digit = number.digits[static_cast<std::size_t>(i)];
        if (step > 0 ? digit < '9' : digit > '0') {
            digit = static_cast<char>(digit + step);
            break;
        }
        digit = step > 0 ? '0' : '9';
    }
    if (number.digits[0] == '0' && step > 0) {  // 999 became 000: 1000, kept to three digits
        number.digits[0] = '1';
        ++number.point;
    } else if (number.digits[0] == '0') {  // 100 became 099: 999 a place lower
        std::copy_n(number.digits.begin() + 1, number.count - 1, number.digits.begin());
        number.digits[static_cast<std::size_t>(number.count) - 1] = '9';
        --number.point;
    }
    return number;
}

// The fewest significant digits that read back as the magnitude and, of
// those, the decimal nearest to it: what std::to_chars writes.
decimal shortest_digits(double magnitude) {
    for (int count = 1;; ++count) {
        decimal nearest = rounded(magnitude, count);
        double back = value_of(nearest);
        if (back == magnitude)
            return nearest;
        // Below a power of two the doubles lie twice as close as above it, so
        // a decimal on the far side can read back where the nearest does not.
        decimal far_side = stepped(nearest, back < magnitude ? 1 : -1);
        if (value_of(far_side) == magnitude)
            return far_side;
    }
}

// The decimal in fixed or scientific notation, whichever is shorter and
// fixed when they tie, as std::to_chars writes it in its general format.
std::string laid_out(const decimal& number, bool negative) {
    std::string_view digits(number.digits.data(), static_cast<std::size_t>(number.count));
    int point = number.point;
    int count = number.count;
    int exponent = point - 1;
    int scientific_length = count + (count > 1 ? 1 : 0) + 2 + (exponent >= 100 || exponent <= -100 ? 3 : 2);
    int fixed_length = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
    std::string out = negative ? "-" : "";
    if (fixed_length <= scientific_length) {
        if (point <= 0)
            out.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
        else if (point >= count)
            out.append(digits).append(static_cast<std::size_t>(point - count), '0');
        else
            out.append(digits.substr(0, static_cast<std::size_t>(point)))
                .append(".")
                .append(digits.substr(static_cast<std::size_t>(point)));
        return out;
    }
    out += digits[0];
    if (count > 1)
        out.append(".").append(digits.substr(1));
    std::array<char, 16> power{};  // room for any int
    std::snprintf(power.data(), power.size(), "e%+03d", exponent);
    return out.append(power.data());
}

// The first section of a format code without what it shows literally:
// quoted text, escaped characters, fill and padding characters, and
// bracketed colours, conditions and locales.
std::string format_letters(std::string_view code) {
    std::string out;
    for (std::size_t i = 0; i < code.size() && code[i] != ';'; ++i) {
        char c = code[i];
        if (c == '"') {
            i = code.find('"', i + 1);
        } else if (c == '[') {
            i = code.find(']', i + 1);
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            out += c;
        }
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
                cp = 0x10000 + ((cp - 0xd800) << 10) + (*low - 0xdc00);
                i += 7;
            }
        }
        append_utf8(out, is_high_surrogate(cp) || is_low_surrogate(cp) ? 0xfffd : cp);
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
            i += 2;
            continue;
        }
        if (escape_at(rest))
            out += "_x005F";
        out += text[i];
    }
    return out;
}

std::optional<double> number_value(std::string_view text) {
    std::optional<number_syntax> syntax = syntax_of(text);
    if (!syntax)
        return std::nullopt;
    bool negative = text[0] == '-';
    if (syntax->kind != number_syntax::decimal) {
        double special = syntax->kind == number_syntax::infinity ? std::numeric_limits<double>::infinity()
                                                                 : std::numeric_limits<double>::quiet_NaN();
        return negative ? -special : special;
    }
    std::string terminated(text);  // strtod reads up to a NUL
    double value = std::strtod(terminated.c_str(), nullptr);
    bool overflowed =
        value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity();
    bool underflowed = value == 0 && syntax->nonzero_digit;
    if (overflowed || underflowed)
        return std::nullopt;
    return value;
}

std::string decimal_text(double value) {
    std::array<char, 400> text{};  // the longest double in fixed notation is 309 digits
    if (is_integer(value)) {
        // %.0f writes the value exactly, as std::to_chars does in fixed
        // notation: 1e23 is 99999999999999991611392.
        std::snprintf(text.data(), text.size(), "%.0f", value);
        return text.data();
    }
    return laid_out(shortest_digits(value < 0 ? -value : value), value < 0);
}

std::optional<std::string> number_text(std::string_view stored) {
    std::optional<double> value = number_value(stored);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    if (*value == 0)
        return "0";  // and not "-0"
    return decimal_text(*value);
}

std::optional<std::string> date_text(double serial, bool from_1904) {
    constexpr double last_day = 2958465;  // 9999-12-31 in the 1900 system
    if (!std::isfinite(serial) || serial < (from_1904 ? 0 : 1) || serial >= last_day + 1)
        return std::nullopt;
    auto day = static_cast<long long>(serial);  // the serial is not negative: the cast is its floor
    if (from_1904)
        return civil_date(day - 24107);  // 1904-01-01 is day 24107 before 1970-01-01
    if (day == 60)
        return "1900-02-29";  // the day the 1900 system has and the calendar does not
    return civil_date(day - (day > 60 ? 25569 : 25568));
}

bool is_date_format(int id, std::string_view code) {
    constexpr std::array<int, 18> built_in_dates{14, 15, 16, 17, 22, 27, 28, 29, 30,
                                                 31, 36, 50, 51, 52, 53, 54, 57, 58};
    if (!code.empty())
        return format_letters(code).find_first_of("dDyY") != std::string::npos;
    return std::find(built_in_dates.begin(), built_in_dates.end(), id) != built_in_dates.end();
}

int column_of_reference(std::string_view reference) {
    int column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > max_column)
            return 0;
    }
    return i > 0 && i <= 3 ? column : 0;
}

std::string column_letters(int column) {
    std::string out;
    for (; column > 0; column = (column - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (column - 1) % 26));
    return out;
}

}  // namespace jd
