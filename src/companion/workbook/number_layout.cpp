// Laying a number out by the section of its format that shows it: its
// digits rounded as a spreadsheet rounds them, times and dates.
#include "companion/workbook/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <tuple>
#include <utility>

#include "companion/workbook/xlsx_values.h"

namespace jd {
namespace {

using token = number_format::token;
using section = number_format::section;
using kind = section::kind;
using type = token::type;

constexpr double seconds_per_day = 86400;
constexpr double max_elapsed_seconds = 4294967296;  // 2^32: [h]:mm shows an error from there

// ---- Decimals: a value as the digits a spreadsheet lays out, rounded
// as it rounds them, half away from zero.

// The value is 0.DIGITS times ten to the power point; no digits is zero.
struct decimal {
    std::string digits;  // without trailing zeros
    int point = 0;
};

void trim_zeros(decimal& number) {
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.point = 0;
}

// The shortest decimal that reads back as the value, cut to 16 significant
// digits when it needs 17: what LibreOffice Calc lays out, so that 2.675
// (2.67499999999999982 in binary) shows 2.68 with 0.00, and
// 0.49999999999999994 shows 0 with 0.
decimal value_digits(double magnitude) {
    decimal out;
    if (magnitude == 0)
        return out;
    std::array<char, 32> text{};  // as long as 1.2345678901234567e-308
    char* last = text.data() + text.size();
    auto written = std::to_chars(text.data(), last, magnitude, std::chars_format::scientific);
    if (std::find(text.data(), written.ptr, 'e') - text.data() > 17)  // 17 digits and the point
        written = std::to_chars(text.data(), last, magnitude, std::chars_format::scientific, 15);
    const char* e = std::find(text.data(), written.ptr, 'e');
    out.digits.assign(1, text[0]);
    if (e - text.data() > 2)
        out.digits.append(text.data() + 2, static_cast<std::size_t>(e - text.data() - 2));
    const char* exponent = e + 1 + (e[1] == '+' ? 1 : 0);
    int power = 0;
    std::from_chars(exponent, written.ptr, power);
    out.point = power + 1;
    trim_zeros(out);
    return out;
}

// The decimal with its first keep digits, the rest rounded half away from zero.
decimal rounded(decimal number, int keep) {
    if (number.digits.empty() || keep >= static_cast<int>(number.digits.size()))
        return number;
    if (keep < 0)
        return {};
    bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int at = keep - 1;
        for (; at >= 0 && number.digits[static_cast<std::size_t>(at)] == '9'; --at)
            number.digits[static_cast<std::size_t>(at)] = '0';
        if (at < 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.point;
        } else {
            ++number.digits[static_cast<std::size_t>(at)];
        }
    }
    trim_zeros(number);
    return number;
}

decimal rounded_to_places(const decimal& number, int places) {
    return rounded(number, number.point + places);
}

// The digit at the place ten to the power (point - 1 - index) of the
// decimal, 0 where it has none.
char digit_at(const decimal& number, int index) {
    return index < 0 || index >= static_cast<int>(number.digits.size())
               ? '0'
               : number.digits[static_cast<std::size_t>(index)];
}

double value_of(const decimal& number) {
    if (number.digits.empty())
        return 0;
    std::string text = "0." + number.digits + "e" + std::to_string(number.point);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value as its laid-out digits say it, as a spreadsheet compares.
double approximated(double value) {
    double out = value_of(value_digits(std::fabs(value)));
    return value < 0 ? -out : out;
}

double rounded_value(double value, int places) {
    return value_of(rounded_to_places(value_digits(value), places));
}

// Digits, with a comma before each group of three from the right.
std::string grouped(const std::string& digits) {
    std::string out;
    auto count = static_cast<std::size_t>(
        std::count_if(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
    for (char c : digits) {
        bool digit = c >= '0' && c <= '9';
        if (digit && count % 3 == 0 && !out.empty() && out.back() >= '0' && out.back() <= '9')
            out += ',';
        out += c;
        count -= digit ? 1 : 0;
    }
    return out;
}

// The integer digits over the section's placeholders, right to left: a
// 0 shows 0 where the number has no digit, a ? a blank, a # nothing;
// digits beyond the placeholders go before the first one.
std::vector<std::string> integer_places(const section& format, const std::string& digits) {
    std::vector<std::string> out(static_cast<std::size_t>(format.integer_digits));
    std::size_t from_right = 0;
    std::size_t place = out.size();
    std::vector<char> kinds;
    bool before_point = true;
    for (const token& one : format.tokens) {
        if (one.what == type::point || one.what == type::exponent)
            before_point = false;
        if (before_point && one.what == type::digit)
            kinds.push_back(one.text[0]);
    }
    for (; place > 0; --place, ++from_right) {
        char placeholder = kinds[place - 1];
        if (from_right < digits.size())
            out[place - 1] = std::string(1, digits[digits.size() - 1 - from_right]);
        else
            out[place - 1] = placeholder == '0' ? "0" : placeholder == '?' ? " " : "";
    }
    if (digits.size() > out.size() && !out.empty())
        out[0] = digits.substr(0, digits.size() - out.size()) + out[0];
    return out;
}

// The decimals over their placeholders: zeros at the end that a # or a ?
// holds show as nothing or as blanks.
std::vector<std::string> fraction_places(const section& format, const std::string& digits) {
    std::vector<char> kinds;
    bool after_point = false;
    for (const token& one : format.tokens) {
        if (one.what == type::exponent)
            break;
        if (one.what == type::point)
            after_point = true;
        else if (after_point && one.what == type::digit)
            kinds.push_back(one.text[0]);
    }
    std::vector<std::string> out;
    for (char c : digits)
        out.emplace_back(1, c);
    for (std::size_t i = out.size(); i > 0 && out[i - 1] == "0" && kinds[i - 1] != '0'; --i)
        out[i - 1] = kinds[i - 1] == '?' ? " " : "";
    return out;
}

std::string integer_digits(const decimal& number) {
    if (number.point <= 0)
        return "";
    std::string out;
    for (int i = 0; i < number.point; ++i)
        out += digit_at(number, i);
    return out;
}

std::string fraction_digits(const decimal& number, int places) {
    std::string out;
    for (int j = 0; j < places; ++j)
        out += digit_at(number, number.point + j);
    return out;
}

// The mantissa and the power of ten of a number in scientific notation.
std::pair<decimal, int> scientific_parts(const section& format, decimal number) {
    if (number.digits.empty())
        return {number, 0};
    for (;;) {
        int power = number.point - 1;
        int shown_power = power;
        if (format.engineering) {
            int step = format.integer_digits;
            shown_power = (power >= 0 ? power / step : -((-power + step - 1) / step)) * step;
        }
        int integer_places = power - shown_power + 1;
        decimal mantissa = rounded(number, integer_places + format.fraction_digits);
        if (mantissa.point != number.point) {  // 9.99 became 10.0: once more, a place higher
            number = mantissa;
            continue;
        }
        mantissa.point = integer_places;
        return {mantissa, shown_power};
    }
}

// A spreadsheet shows 15 significant digits, or every digit of a whole
// number below 2^53: 123456789012345.67 shows 123456789012346.00 with
// 0.00, 4503599627370497 shows as itself.
decimal at_most_fifteen_digits(const decimal& number) {
    bool whole = number.point >= static_cast<int>(number.digits.size());
    return whole && value_of(number) < 9007199254740992.0 ? number : rounded(number, 15);
}

std::string exponent_text(const token& one, int power) {
    std::string digits = std::to_string(power < 0 ? -power : power);
    if (static_cast<int>(digits.size()) < one.count)
        digits.insert(0, static_cast<std::size_t>(one.count) - digits.size(), '0');
    return (power < 0 ? "-" : one.plus ? "+" : "") + digits;
}

std::string number_text(const section& format, double magnitude, bool minus) {
    decimal number = value_digits(magnitude);
    if (!number.digits.empty())
        number.point += (format.percent ? 2 : 0) - 3 * format.divisor_commas;
    int power = 0;
    if (format.scientific)
        std::tie(number, power) = scientific_parts(format, number);
    else
        number = at_most_fifteen_digits(rounded_to_places(number, format.fraction_digits));
    std::vector<std::string> integer = integer_places(format, integer_digits(number));
    std::vector<std::string> fraction =
        fraction_places(format, fraction_digits(number, format.fraction_digits));
    bool point_shown =
        std::any_of(fraction.begin(), fraction.end(), [](const std::string& s) { return !s.empty(); });
    std::string out = minus && !number.digits.empty() ? "-" : "";
    std::size_t integer_at = 0;
    std::size_t fraction_at = 0;
    bool after_point = false;
    for (const token& one : format.tokens) {
        switch (one.what) {
        case type::digit:
            if (after_point) {
                out += fraction[fraction_at++];
            } else if (format.grouping) {
                if (integer_at++ == 0) {
                    std::string all;
                    for (const std::string& place : integer)
                        all += place;
                    out += grouped(all);
                }
            } else {
                out += integer[integer_at++];
            }
            break;
        case type::point:
            after_point = true;
            if (point_shown)
                out += '.';
            break;
        case type::exponent:
            after_point = true;
            out += one.text + exponent_text(one, power);
            break;
        case type::percent: out += '%'; break;
        case type::literal: out += one.text; break;
        default: break;
        }
    }
    return out;
}

// The seconds of a time as a spreadsheet reads them. Of a time of day:
// rounded to a nanosecond and then cut, so that 23:59:59.9 shows
// 23:59:59; its decimals rounded unless that makes a whole second.
// Of an elapsed time ([h]): rounded to the decimals shown.
struct clock_reading {
    long long seconds = 0;
    long long fraction = 0;  // in units of the decimals shown
};

clock_reading clock_of(double value, bool elapsed, int decimals) {
    double scale = std::pow(10.0, decimals);
    clock_reading out;
    if (elapsed) {
        double seconds = rounded_value(value * seconds_per_day, decimals);
        double whole = std::floor(seconds);
        out.seconds = static_cast<long long>(whole);
        out.fraction = std::llround((seconds - whole) * scale);
        return out;
    }
    double time = value - std::floor(approximated(value));
    if (time <= 0 || time >= 1)
        return out;
    double raw = time * seconds_per_day;
    double seconds = rounded_value(raw, 9);
    if (seconds >= seconds_per_day)
        seconds = raw;
    double whole = std::floor(seconds);
    out.seconds = static_cast<long long>(whole);
    double fraction = (seconds - whole) * scale;
    out.fraction = std::llround(fraction);
    if (out.fraction >= static_cast<long long>(scale))
        out.fraction = static_cast<long long>(fraction);
    return out;
}

std::string padded(long long number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::optional<std::string> time_text(const section& format, double value) {
    if (value < 0)
        return std::nullopt;
    bool elapsed = false;
    bool twelve_hours = false;
    int decimals = 0;
    for (const token& one : format.tokens) {
        elapsed = elapsed || one.what == type::elapsed_hour || one.what == type::elapsed_minute ||
                  one.what == type::elapsed_second;
        twelve_hours = twelve_hours || one.what == type::am_pm;
        decimals = one.what == type::fraction ? one.count : decimals;
    }
    if (elapsed && value * seconds_per_day >= max_elapsed_seconds)
        return std::nullopt;  // the spreadsheet shows an error
    clock_reading clock = clock_of(value, elapsed, decimals);
    long long hours = clock.seconds / 3600;
    std::string out;
    for (const token& one : format.tokens) {
        switch (one.what) {
        case type::hour: {
            long long hour = hours % 24;
            if (twelve_hours)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += padded(hour, one.count >= 2 ? 2 : 1);
            break;
        }
        case type::minute: out += padded(clock.seconds / 60 % 60, one.count >= 2 ? 2 : 1); break;
        case type::second: out += padded(clock.seconds % 60, one.count >= 2 ? 2 : 1); break;
        case type::elapsed_hour: out += padded(hours, one.count); break;
        case type::elapsed_minute: out += padded(clock.seconds / 60, one.count); break;
        case type::elapsed_second: out += padded(clock.seconds, one.count); break;
        case type::fraction: out += "." + padded(clock.fraction, one.count); break;
        case type::am_pm: {
            bool morning = hours % 24 < 12;
            std::size_t half = one.text.size() / 2;
            out += morning ? one.text.substr(0, half) : one.text.substr(half);
            break;
        }
        default: out += one.text;
        }
    }
    return out;
}

// A civil date of the proleptic Gregorian calendar, days since 1970-01-01.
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
    return padded(year, 4) + "." + padded(month, 2) + "." + padded(day, 2);
}

std::optional<std::string> date_and_time(const section& format, double value, bool from_1904) {
    double day = std::floor(approximated(value));
    std::optional<std::string> date = date_text(day, from_1904);
    if (!date || !format.with_time)
        return date;
    // The time is cut to its minute, but a time that rounds to a whole day
    // (23:59:59.5) is the next day's 00:00, as LibreOffice shows it.
    if (rounded_value((value - day) * seconds_per_day, 0) >= seconds_per_day) {
        std::optional<std::string> next = date_text(day + 1, from_1904);
        return next ? *next + " 00:00" : next;
    }
    long long seconds = clock_of(value, false, 0).seconds;
    return *date + " " + padded(seconds / 3600, 2) + ":" + padded(seconds / 60 % 60, 2);
}

bool holds(const number_format::condition& when, double value) {
    const std::string& op = when.op;
    double limit = when.limit;
    if (op == "<")
        return value < limit;
    if (op == "<=")
        return value <= limit;
    if (op == ">")
        return value > limit;
    if (op == ">=")
        return value >= limit;
    if (op == "=")
        return value == limit;
    return value != limit;
}

}  // namespace

std::optional<std::string> date_text(double serial, bool from_1904) {
    constexpr double last_day = 2958465;  // 9999-12-31 in the 1900 system
    if (!std::isfinite(serial) || serial < (from_1904 ? 0 : 1) || serial >= last_day + 1)
        return std::nullopt;
    auto day = static_cast<long long>(serial);  // the serial is not negative: the cast is its floor
    if (from_1904)
        return civil_date(day - 24107);  // 1904-01-01 is day 24107 before 1970-01-01
    if (day == 60)
        return "1900.02.29";  // the day the 1900 system has and the calendar does not
    return civil_date(day - (day > 60 ? 25569 : 25568));
}

shown_number number_format::show(double value, bool from_1904) const {
    shown_number general{shown_number::kind::as_shown, decimal_text(value == 0 ? 0 : value)};
    shown_number not_shown{shown_number::kind::not_shown, general.text};
    if (unknown_ || sections_.empty())
        return not_shown;
    // The sections for numbers: a fourth is for text.
    std::size_t count = std::min<std::size_t>(sections_.size(), 3);
    if (count == 2 && sections_[1].what == kind::text)
        count = 1;  // 0.00;@: the second section is for text, negatives take the first
    bool conditional = std::any_of(sections_.begin(), sections_.begin() + static_cast<long>(count),
                                   [](const section& s) { return s.when.has_value(); });
    // A later section shows the magnitude, with the signs it writes itself;
    // so does a first one for [<0].
    std::size_t chosen = 0;
    bool negative_section = false;
    if (!conditional) {
        chosen = count == 1 || value > 0 || (count == 2 && value == 0) ? 0 : value < 0 ? 1 : 2;
    } else {
        const std::optional<condition>& first = sections_[0].when;
        const std::optional<condition>& second = count > 1 ? sections_[1].when : std::nullopt;
        if (!first || (count == 3 && (!second || sections_[2].when)))
            return not_shown;
        if (holds(*first, value)) {
            if (value < 0 && first->limit == 0 && first->op == "<=")
                return not_shown;
            negative_section = value < 0 && first->limit == 0 && first->op == "<";
        } else if (count == 1 || (count == 2 && second && !holds(*second, value))) {
            return not_shown;  // no section for the value
        } else {
            chosen = count == 2 || holds(*second, value) ? 1 : 2;
        }
    }
    const section& format = sections_[chosen];
    bool minus = chosen == 0 && !negative_section && value < 0;
    double magnitude = std::fabs(value);
    switch (format.what) {
    case kind::number: return {shown_number::kind::as_shown, number_text(format, magnitude, minus)};
    case kind::general: {
        std::string out = minus ? "-" : "";
        for (const token& one : format.tokens)
            out += one.what == type::general ? decimal_text(magnitude) : one.text;
        return {shown_number::kind::as_shown, out};
    }
    case kind::text: return chosen == 0 ? general : not_shown;
    case kind::literal: {
        std::string out;
        for (const token& one : format.tokens)
            out += one.text;
        return {shown_number::kind::as_shown, out};
    }
    case kind::time:
        if (std::optional<std::string> time = time_text(format, value))
            return {shown_number::kind::as_shown, *time};
        return not_shown;
    case kind::date:
        if (std::optional<std::string> date = date_and_time(format, value, from_1904))
            return {shown_number::kind::date, *date};
        return not_shown;
    case kind::unknown: break;
    }
    return not_shown;
}

bool number_format::general() const {
    return !unknown_ && !sections_.empty() && sections_[0].what == kind::general;
}

bool number_format::text() const {
    return !unknown_ && !sections_.empty() && sections_[0].what == kind::text;
}

}  // namespace jd
