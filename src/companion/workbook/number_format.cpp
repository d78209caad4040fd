/*
 * Parses a spreadsheet's number format code into sections and lays a double out as text by them.
 * of_code splits the code at its semicolons; read_section breaks each part into tokens, settles
 * its kind and lets read_minutes, read_time or read_number work out what the tokens mean. show
 * picks a section by the value's sign or by conditions and hands the value to number_text,
 * time_text or date_and_time. Rounding is done on decimal digits held as text, not in binary. A
 * value whose section is not understood comes back as not_shown, with its plain decimal text.
 */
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

// The built-in formats a workbook names by id alone: the fixed ones, and
// the East Asian ones as a Chinese spreadsheet defines them. 23 to 26 are
// reserved: a spreadsheet shows them as General.
constexpr std::array<std::pair<int, const char*>, 58> built_in_codes{{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "\"$\"#,##0_);(\"$\"#,##0)"},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {23, "General"},
    {24, "General"},
    {25, "General"},
    {26, "General"},
    {27, "yyyy\"年\"m\"月\""},
    {28, "m\"月\"d\"日\""},
    {29, "m\"月\"d\"日\""},
    {30, "m-d-yy"},
    {31, "yyyy\"年\"m\"月\"d\"日\""},
    {32, "h\"时\"mm\"分\""},
    {33, "h\"时\"mm\"分\"ss\"秒\""},
    {34, "上午/下午h\"时\"mm\"分\""},
    {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {36, "yyyy\"年\"m\"月\""},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
    {50, "yyyy\"年\"m\"月\""},
    {51, "m\"月\"d\"日\""},
    {52, "yyyy\"年\"m\"月\""},
    {53, "m\"月\"d\"日\""},
    {54, "m\"月\"d\"日\""},
    {55, "上午/下午h\"时\"mm\"分\""},
    {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {57, "yyyy\"年\"m\"月\""},
}};

constexpr double seconds_per_day = 86400;
constexpr double max_elapsed_seconds = 4294967296;  // 2^32: [h]:mm shows an error from there

// ---- Decimals: a value as the digits a spreadsheet lays out, rounded
// as it rounds them, half away from zero.

// The value is 0.DIGITS times ten to the power point; no digits is zero.
struct decimal {
    std::string digits;  // without trailing zeros
    int point = 0;
};

// Keeps one form for each number: 1200 is held as 12 with point 4. When no digit is left the point
// goes back to 0, so that empty digits are the one test for zero.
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
    // Zero has no leading digit to take a power from, so it leaves as the empty decimal.
    if (magnitude == 0)
        return out;
    std::array<char, 32> text{};  // as long as 1.2345678901234567e-308
    char* last = text.data() + text.size();
    auto written = std::to_chars(text.data(), last, magnitude, std::chars_format::scientific);
    // The e stands behind one digit, the point and the decimals, so a position above 17 means 17
    // digits. Precision 15 then gives one digit before the point and 15 after it, 16 in all.
    if (std::find(text.data(), written.ptr, 'e') - text.data() > 17)  // 17 digits and the point
        written = std::to_chars(text.data(), last, magnitude, std::chars_format::scientific, 15);
    const char* e = std::find(text.data(), written.ptr, 'e');
    out.digits.assign(1, text[0]);
    // A single digit is written without a point (5e+00), with the e at index 1. Otherwise the
    // decimals start at index 2, behind the point.
    if (e - text.data() > 2)
        out.digits.append(text.data() + 2, static_cast<std::size_t>(e - text.data() - 2));
    // from_chars takes a minus sign but no plus, so the plus of e+02 is stepped over.
    const char* exponent = e + 1 + (e[1] == '+' ? 1 : 0);
    int power = 0;
    std::from_chars(exponent, written.ptr, power);
    // The digits are read as 0.DIGITS, one place lower than the scientific form: 1.23e+02 has
    // power 2 and becomes 123 with point 3.
    out.point = power + 1;
    trim_zeros(out);
    return out;
}

// The decimal with its first keep digits, the rest rounded half away from zero.
decimal rounded(decimal number, int keep) {
    if (number.digits.empty() || keep >= static_cast<int>(number.digits.size()))
        return number;
    // A negative keep means that the first digit lies below the place next to the last one kept,
    // so the number rounds to zero: 0.05 to no places has point -1. With keep 0 it may still round
    // up: 0.5 has digits 5 and point 0, and becomes 1 with point 1.
    if (keep < 0)
        return {};
    bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int at = keep - 1;
        // Carries through the nines. 9.99 with two digits kept turns 99 into 00 and finds no digit
        // left to raise, so a 1 goes in front and the point moves up by one, which makes 10.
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
    // point counts the digits before the decimal point, so point + places reaches the last place
    // to keep: 2.675 to two places keeps three of its four digits, and the 5 that is cut raises
    // 267 to 268.
    return rounded(number, number.point + places);
}

// The digit at the place ten to the power (point - 1 - index) of the
// decimal, 0 where it has none.
char digit_at(const decimal& number, int index) {
    // Indexes outside the digits are expected: 1200 holds only the digits 12, and its tens and
    // units are asked for as indexes 2 and 3.
    return index < 0 || index >= static_cast<int>(number.digits.size())
               ? '0'
               : number.digits[static_cast<std::size_t>(index)];
}

double value_of(const decimal& number) {
    if (number.digits.empty())
        return 0;
    // The number is written as text such as 0.2675e1 and read back, which gives the nearest double
    // without the error that multiplying by powers of ten would add.
    std::string text = "0." + number.digits + "e" + std::to_string(number.point);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value as its laid-out digits say it, as a spreadsheet compares.
double approximated(double value) {
    // Takes away the last bits of noise: 2.9999999999999996 needs 17 digits, is cut to 16 and
    // becomes 3. Without this, such a date serial would fall on the day before.
    double out = value_of(value_digits(std::fabs(value)));
    return value < 0 ? -out : out;
}

double rounded_value(double value, int places) {
    return value_of(rounded_to_places(value_digits(value), places));
}

// ---- Reading a format code.

bool starts_with_any_case(std::string_view text, std::string_view start) {
    // Only the text is folded, and only its ASCII letters, so start has to be given in lower case.
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != start[i])
            return false;
    }
    return true;
}

std::size_t character_length(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte alone gives the length, which is then cut to what is left of the text, so a
    // code that ends inside a character is not read beyond its end.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

std::size_t characters_in(std::string_view text) {
    // Counts the bytes that do not continue a UTF-8 character (10xxxxxx), so 年 with its three
    // bytes is one.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The sections of a code, split at the semicolons that are not quoted,
// escaped or in brackets; empty when a quote or a bracket is not closed.
std::optional<std::vector<std::string_view>> split_sections(std::string_view code) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        // i jumps to the closing mark, so a semicolon inside it splits nothing. read_tokens
        // depends on this pass: it looks for the same closing marks without testing whether they
        // are there.
        if (c == '"' || c == '[') {
            i = code.find(c == '"' ? '"' : ']', i + 1);
            if (i == std::string_view::npos)
                return std::nullopt;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after the mark is stepped over, so that \; is a literal semicolon and
            // \" opens no quote.
            ++i;
        } else if (c == ';') {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    // A code that ends in a semicolon gets an empty last section, which read_section makes a
    // literal without words: under 0; a negative value shows nothing.
    out.push_back(code.substr(std::min(start, code.size())));
    return out;
}

bool is_colour(std::string_view name) {
    for (std::string_view colour : {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"})
        if (name.size() == colour.size() && starts_with_any_case(name, colour))
            return true;
    // Beside the eight names, color followed by digits is taken, as in Color10; color alone is
    // not.
    if (!starts_with_any_case(name, "color") || name.size() == 5)
        return false;
    return std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is in brackets: a colour, a condition, a currency, an elapsed time.
bool read_bracket(std::string_view inside, section& out) {
    if (inside.empty())
        return false;
    if (inside[0] == '$') {  // [$¥-804]: the currency symbol, then the locale
        // Without a dash find yields npos, and npos - 1 is still long enough to take the whole
        // rest. [$-804] has an empty symbol and adds no token. The locale itself is dropped.
        std::string_view symbol = inside.substr(1, inside.find('-') - 1);
        if (!symbol.empty())
            out.tokens.push_back({type::literal, std::string(symbol)});
        return true;
    }
    // Asks for tokens, not for brackets: [$-804] leaves none, so a colour may still follow it,
    // while a colour after a digit or a literal refuses the section.
    bool leading = out.tokens.empty();  // a colour or a condition comes first
    if (is_colour(inside))
        return leading;
    if (leading && (inside[0] == '<' || inside[0] == '>' || inside[0] == '=')) {
        // A second = or > is taken into the operator. That gives <=, >= and <>, but also == and
        // =>, which the list of known operators then refuses.
        std::size_t length = inside.size() > 1 && (inside[1] == '=' || inside[1] == '>') ? 2 : 1;
        number_format::condition when{std::string(inside.substr(0, length)), 0};
        std::string_view limit = inside.substr(length);
        auto [end, error] = std::from_chars(limit.data(), limit.data() + limit.size(), when.limit);
        bool known = when.op == "<" || when.op == "<=" || when.op == ">" || when.op == ">=" ||
                     when.op == "=" || when.op == "<>";
        // The limit has to be a number up to its last character, and a section takes one
        // condition: a second one refuses it.
        if (!known || limit.empty() || error != std::errc() || end != limit.data() + limit.size() || out.when)
            return false;
        out.when = when;
        return true;
    }
    // Setting the bit 0x20 makes an ASCII letter lower case. One letter has to fill the brackets,
    // [hh] but not [hm]; how often it stands there is the least number of digits that time_text
    // writes.
    char letter = static_cast<char>(inside[0] | 0x20);
    bool elapsed = (letter == 'h' || letter == 'm' || letter == 's') &&
                   std::all_of(inside.begin(), inside.end(), [&](char c) { return (c | 0x20) == letter; });
    if (!elapsed)
        return false;  // a locale's digits ([DBNum1]), a calendar and the like
    type what = letter == 'h'   ? type::elapsed_hour
                : letter == 'm' ? type::elapsed_minute
                                : type::elapsed_second;
    out.tokens.push_back({what, "", static_cast<int>(inside.size())});
    return true;
}

// The characters that stand for themselves without quotes. A letter or a digit that read_tokens
// has no other use for is not among them and makes it refuse the section.
bool is_plain_literal(char c) {
    return std::string_view("$-+/():!^&'~{}<>= ").find(c) != std::string_view::npos;
}

// The run of one letter, in either case, from at.
std::size_t run_of(std::string_view text, std::size_t at) {
    char letter = static_cast<char>(text[at] | 0x20);
    std::size_t end = at;
    while (end < text.size() && (text[end] | 0x20) == letter)
        ++end;
    return end - at;
}

// The section's tokens; false for what this reader does not know.
bool read_tokens(std::string_view code, section& out) {
    std::vector<token>& tokens = out.tokens;
    // The order of the tests matters. E+ comes before the lone e of an era year, general before
    // the date letter g, and am/pm and a/p before the date letter a; a later place would break
    // these words into date tokens.
    for (std::size_t i = 0; i < code.size();) {
        char c = code[i];
        std::string_view rest = code.substr(i);
        if (c == '"') {
            std::size_t end = code.find('"', i + 1);
            tokens.push_back({type::literal, std::string(code.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            if (i + 1 == code.size())
                return false;
            // The mark acts on a whole UTF-8 character, not on a byte: \年 takes three bytes.
            std::size_t length = character_length(code, i + 1);
            if (c == '\\')
                tokens.push_back({type::literal, std::string(code.substr(i + 1, length))});
            else if (c == '_')  // room as wide as the character: a blank
                tokens.push_back({type::literal, " "});
            i += 1 + length;  // a fill (*) shows nothing in a cell's text
        } else if (c == '[') {
            std::size_t end = code.find(']', i + 1);
            if (!read_bracket(code.substr(i + 1, end - i - 1), out))
                return false;
            i = end + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            // Each placeholder is a token of its own and keeps its character, so 0.00 makes four
            // tokens. integer_places and fraction_places need to tell 0, # and ? apart.
            tokens.push_back({type::digit, std::string(1, c)});
            ++i;
        } else if (c == '.' || c == ',' || c == '%' || c == '@') {
            tokens.push_back({c == '.'   ? type::point
                              : c == ',' ? type::comma
                              : c == '%' ? type::percent
                                         : type::text});
            ++i;
        } else if ((c == 'E' || c == 'e') && rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')) {
            // Counting starts behind the E and its sign: for E+00 digits ends at 4 and the token's
            // count is 2, the least width of the power. An E+ without placeholders is refused.
            std::size_t digits = 2;
            while (digits < rest.size() && (rest[digits] == '0' || rest[digits] == '#'))
                ++digits;
            if (digits == 2)
                return false;
            tokens.push_back(
                {type::exponent, std::string(1, c), static_cast<int>(digits - 2), rest[1] == '+'});
            i += digits;
        } else if (starts_with_any_case(rest, "general")) {
            tokens.push_back({type::general});
            i += 7;
        } else if (starts_with_any_case(rest, "am/pm")) {
            // The text holds the morning's word and then the afternoon's, both of the same length
            // in bytes, because time_text cuts it in the middle.
            tokens.push_back({type::am_pm, "AMPM"});
            i += 5;
        } else if (starts_with_any_case(rest, "a/p")) {
            tokens.push_back({type::am_pm, "ap"});
            i += 3;
        } else if (rest.substr(0, 13) == "上午/下午") {
            tokens.push_back({type::am_pm, "上午下午"});
            // Thirteen bytes: four characters of three bytes each, and the slash.
            i += 13;
        } else if (std::string_view("ymdhsYMDHS").find(c) != std::string_view::npos) {
            // An m is put down as a month here, whatever stands around it; what follows it is not
            // read yet. read_minutes settles it once the section is complete.
            std::size_t length = run_of(code, i);
            char letter = static_cast<char>(c | 0x20);
            type what = letter == 'y'   ? type::year
                        : letter == 'm' ? type::month
                        : letter == 'd' ? type::day
                        : letter == 'h' ? type::hour
                                        : type::second;
            tokens.push_back({what, "", static_cast<int>(length)});
            i += length;
        } else if (std::string_view("aegbnqwrAEGBNQWR").find(c) != std::string_view::npos) {
            tokens.push_back({type::other_date});  // aaa (a weekday), ee (an era year), ww (a week)…
            i += run_of(code, i);
        } else if (is_plain_literal(c) || static_cast<unsigned char>(c) >= 0x80) {
            std::size_t length = character_length(code, i);
            // count 1: a plain slash, which makes a number a fraction
            tokens.push_back({type::literal, std::string(code.substr(i, length)), c == '/' ? 1 : 0});
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

bool is_time_token(type what) {
    return what == type::hour || what == type::minute || what == type::second || what == type::elapsed_hour ||
           what == type::elapsed_minute || what == type::elapsed_second || what == type::am_pm;
}

bool is_date_token(type what) {
    return what == type::year || what == type::month || what == type::day || what == type::other_date;
}

// An m is a minute right after an hour or right before a second, the
// literals between left aside; else a month.
void read_minutes(std::vector<token>& tokens) {
    auto neighbour = [&](std::size_t at, int step) -> const token* {
        // The index is signed so that a step to the left of the first token ends the loop instead
        // of wrapping round.
        for (auto i = static_cast<long>(at) + step; i >= 0 && i < static_cast<long>(tokens.size()); i += step)
            if (tokens[static_cast<std::size_t>(i)].what != type::literal)
                return &tokens[static_cast<std::size_t>(i)];
        return nullptr;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // mmm and longer stay months. In yyyy-mm-dd hh:mm the first mm has a year and a day beside
        // it and stays a month; the second follows an hour across the colon and becomes minutes.
        if (tokens[i].what != type::month || tokens[i].count > 2)
            continue;
        const token* before = neighbour(i, -1);
        const token* after = neighbour(i, 1);
        if ((before && (before->what == type::hour || before->what == type::elapsed_hour)) ||
            (after && (after->what == type::second || after->what == type::elapsed_second)))
            tokens[i].what = type::minute;
    }
}

// A time's tokens: the fraction of a second after its point; no digits,
// decimals or words of a number.
bool read_time(section& out) {
    std::vector<token> tokens;
    int elapsed = 0;
    for (std::size_t i = 0; i < out.tokens.size(); ++i) {
        const token& one = out.tokens[i];
        // The point has to follow the seconds directly. The zeros behind it are then gathered into
        // one token: ss.000 becomes a second and a fraction with count 3.
        bool after_seconds = !tokens.empty() && (tokens.back().what == type::second ||
                                                 tokens.back().what == type::elapsed_second);
        if (one.what == type::point && after_seconds) {
            int digits = 0;
            while (i + 1 < out.tokens.size() && out.tokens[i + 1].what == type::digit &&
                   out.tokens[i + 1].text == "0") {
                ++digits;
                ++i;
            }
            // A point without zeros is no fraction. Nine digits are the most, which is also the
            // place to which clock_of rounds a time of day.
            if (digits == 0 || digits > 9)
                return false;
            tokens.push_back({type::fraction, "", digits});
            continue;
        }
        // A point anywhere else, a comma, a percent sign or a digit placeholder ends up here and
        // refuses the section.
        if (one.what != type::literal && !is_time_token(one.what))
            return false;
        elapsed += one.what == type::elapsed_hour || one.what == type::elapsed_minute ||
                   one.what == type::elapsed_second;
        tokens.push_back(one);
    }
    bool twelve_hours =
        std::any_of(tokens.begin(), tokens.end(), [](const token& t) { return t.what == type::am_pm; });
    // An elapsed unit runs on past its usual end, [h] past 24, so a section takes one of them, and
    // none beside a twelve-hour clock.
    if (elapsed > 1 || (elapsed == 1 && twelve_hours))
        return false;
    out.tokens = std::move(tokens);
    return true;
}

// Where a number's commas and digits stand, found once.
bool read_number(section& out) {
    std::vector<token>& tokens = out.tokens;
    auto is_digit = [&](std::size_t at) { return tokens[at].what == type::digit; };
    // For both, tokens.size() means that there is none. The tests below work without a special
    // case then: every token lies before an exponent that is not there.
    std::size_t exponent = tokens.size();
    std::size_t point = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        type what = tokens[i].what;
        if (what == type::exponent && exponent == tokens.size())
            exponent = i;
        else if (what == type::exponent || what == type::general || what == type::text ||
                 (what == type::literal && tokens[i].count == 1))
            return false;  // also a fraction (# ?/?), which this reader does not lay out
        else if (what == type::point && point == tokens.size() && i < exponent)
            point = i;
        else if (what == type::point)
            tokens[i] = {type::literal, "."};  // a second point shows as itself
        else if (what == type::percent)
            out.percent = true;
    }
    std::size_t first_digit = tokens.size();
    std::size_t last_digit = 0;
    for (std::size_t i = 0; i < exponent; ++i) {
        if (!is_digit(i))
            continue;
        first_digit = std::min(first_digit, i);
        last_digit = i;
        (i < point ? out.integer_digits : out.fraction_digits) += 1;
    }
    if (first_digit == tokens.size())
        return false;
    for (std::size_t i = exponent; i < tokens.size(); ++i)
        if (i > exponent && (is_digit(i) || tokens[i].what == type::comma || tokens[i].what == type::point))
            return false;
    // The integer placeholders end at the point or, without one, at the exponent or the end of the
    // section.
    std::size_t last_integer = point < exponent ? point : exponent;
    for (std::size_t i = 0; i < exponent; ++i) {
        if (tokens[i].what != type::comma)
            continue;
        bool digit_after = false;
        for (std::size_t k = i + 1; k < last_integer; ++k)
            digit_after = digit_after || is_digit(k);
        // What a comma does depends on where it stands. In #,##0, the first has an integer digit
        // behind it and turns grouping on, and the second follows the last digit and divides by a
        // thousand, so 1234567 shows 1,235. Before the first digit a comma is plain text.
        if (i < first_digit)
            tokens[i] = {type::literal, ","};
        else if (i < last_integer && digit_after)
            out.grouping = true;
        else if (i > last_digit)
            ++out.divisor_commas;
        else
            return false;  // a comma among the decimals
    }
    // number_text writes the whole grouped integer at its first placeholder, so a literal with
    // another integer digit behind it would lose its place between the digits.
    if (out.grouping) {  // grouped digits stand together
        for (std::size_t i = first_digit; i < last_integer; ++i)
            if (tokens[i].what == type::literal && i < last_integer)
                for (std::size_t k = i + 1; k < last_integer; ++k)
                    if (is_digit(k))
                        return false;
    }
    out.scientific = exponent < tokens.size();
    if (out.scientific) {
        // At least one integer placeholder is required, which scientific_parts relies on: it
        // divides by their number.
        if (out.grouping || out.divisor_commas > 0 || out.integer_digits == 0)
            return false;
        // A # among the integer placeholders, as in ##0.0E+0, keeps the power at multiples of
        // their number, three here.
        for (std::size_t i = first_digit; i < last_integer; ++i)
            out.engineering = out.engineering || (is_digit(i) && tokens[i].text == "#");
    }
    return true;
}

section read_section(std::string_view code) {
    section out;
    if (!read_tokens(code, out))
        return out;
    // Has to come before the tests for a date and a time: with its mm still a month, mm:ss would
    // be taken for a date.
    read_minutes(out.tokens);
    auto has = [&](auto test) { return std::any_of(out.tokens.begin(), out.tokens.end(), test); };
    bool date = has([](const token& t) { return is_date_token(t.what); });
    bool time = has([](const token& t) { return is_time_token(t.what); });
    // A date token outweighs all others. The rest of the section is not examined then, because
    // date_and_time uses nothing of it but with_time.
    if (date) {
        out.what = kind::date;
        out.with_time = time;
    } else if (time) {
        out.what = read_time(out) ? kind::time : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::general; })) {
        bool plain = !has([](const token& t) { return t.what != type::general && t.what != type::literal; });
        out.what = plain ? kind::general : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::text; })) {
        // Only an @ by itself is taken as text; with anything beside it the section is unknown.
        out.what = out.tokens.size() == 1 ? kind::text : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::digit; })) {
        out.what = read_number(out) ? kind::number : kind::unknown;
    } else {
        // Holds for a section without tokens too, such as the empty ones of 0;;, which then show
        // an empty text.
        bool words = !has([](const token& t) { return t.what != type::literal; });
        out.what = words ? kind::literal : kind::unknown;
    }
    return out;
}

// ---- Laying a value out.

// Digits, with a comma before each group of three from the right.
std::string grouped(const std::string& digits) {
    std::string out;
    auto count = static_cast<std::size_t>(
        std::count_if(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
    for (char c : digits) {
        bool digit = c >= '0' && c <= '9';
        // count is the number of digits still to come: in 1234567 it is 6 at the 2 and 3 at the 5,
        // and both get a comma before them. Asking for a digit right before keeps commas away from
        // the blanks of a ?.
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
    // One string for each integer placeholder, in the order of the code: 000 with the digits 42
    // gives 0, 4 and 2, and ### gives an empty string, 4 and 2.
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
    // The first placeholder takes the digits that found none: 00 with 1234 gives 123 and 4.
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
    // Goes from the right and stops at the first digit other than zero or at a 0 placeholder. 2.5
    // shows as 2.5 under 0.0#, and under 0.0? with a blank behind the 5.
    for (std::size_t i = out.size(); i > 0 && out[i - 1] == "0" && kinds[i - 1] != '0'; --i)
        out[i - 1] = kinds[i - 1] == '?' ? " " : "";
    return out;
}

std::string integer_digits(const decimal& number) {
    // Below one there are no integer digits, not even a 0, so the placeholder decides: 0.5 shows
    // .5 under #.0 and 0.5 under 0.0.
    if (number.point <= 0)
        return "";
    std::string out;
    for (int i = 0; i < number.point; ++i)
        out += digit_at(number, i);
    return out;
}

std::string fraction_digits(const decimal& number, int places) {
    std::string out;
    // The first decimal is at index point, which may be negative: 0.05 has the digit 5 and point
    // -1, so its two places are the indexes -1 and 0, which give 0 and 5.
    for (int j = 0; j < places; ++j)
        out += digit_at(number, number.point + j);
    return out;
}

// The mantissa and the power of ten of a number in scientific notation.
std::pair<decimal, int> scientific_parts(const section& format, decimal number) {
    // Zero has no leading digit either, and its power is shown as 0.
    if (number.digits.empty())
        return {number, 0};
    // Ends after two rounds at the latest: a carry leaves the single digit 1, which the next
    // rounding does not change.
    for (;;) {
        int power = number.point - 1;
        int shown_power = power;
        if (format.engineering) {
            int step = format.integer_digits;
            // Takes the power down to a multiple of step, below zero as well, where plain division
            // would cut towards zero. Under ##0.0E+0 the power 4 of 12345 becomes 3, which shows
            // 12.3E+3, and the power -1 of 0.5 becomes -3, which shows 500.0E-3.
            shown_power = (power >= 0 ? power / step : -((-power + step - 1) / step)) * step;
        }
        int integer_places = power - shown_power + 1;
        decimal mantissa = rounded(number, integer_places + format.fraction_digits);
        if (mantissa.point != number.point) {  // 9.99 became 10.0: once more, a place higher
            number = mantissa;
            continue;
        }
        // Moving the point over the same digits divides by ten to the shown power, without
        // arithmetic that could change a digit.
        mantissa.point = integer_places;
        return {mantissa, shown_power};
    }
}

// A spreadsheet shows 15 significant digits, or every digit of a whole
// number below 2^53: 123456789012345.67 shows 123456789012346.00 with
// 0.00, 4503599627370497 shows as itself.
decimal at_most_fifteen_digits(const decimal& number) {
    // The number is whole when the point stands at or behind its last digit.
    bool whole = number.point >= static_cast<int>(number.digits.size());
    return whole && value_of(number) < 9007199254740992.0 ? number : rounded(number, 15);
}

std::string exponent_text(const token& one, int power) {
    std::string digits = std::to_string(power < 0 ? -power : power);
    // The count is a least width: under E+00 the power 5 gives +05, and 123 is written in full.
    if (static_cast<int>(digits.size()) < one.count)
        digits.insert(0, static_cast<std::size_t>(one.count) - digits.size(), '0');
    return (power < 0 ? "-" : one.plus ? "+" : "") + digits;
}

std::string number_text(const section& format, double magnitude, bool minus) {
    decimal number = value_digits(magnitude);
    // Percent and the thousands commas only move the point, so no binary error comes in: 0.07 is
    // the digit 7 with point -1, and under 0% the point becomes 1, which is 7. Zero is left out to
    // keep its point at 0.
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
    // When # placeholders leave all decimals empty, the point goes too: 5 shows 5 under 0.##.
    bool point_shown =
        std::any_of(fraction.begin(), fraction.end(), [](const std::string& s) { return !s.empty(); });
    // The sign is decided after rounding, so -0.001 under 0.00 shows 0.00. It goes before the
    // first token, literals included: -5 under "$"0 shows -$5.
    std::string out = minus && !number.digits.empty() ? "-" : "";
    std::size_t integer_at = 0;
    std::size_t fraction_at = 0;
    bool after_point = false;
    // Each digit token takes the next string of its side of the point, which keeps literals in
    // their places among the digits: 1234567 under 000-0000 shows 123-4567.
    for (const token& one : format.tokens) {
        switch (one.what) {
        case type::digit:
            if (after_point) {
                out += fraction[fraction_at++];
            } else if (format.grouping) {
                // Grouped digits are written together at the first placeholder; the other integer
                // placeholders add nothing.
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
        // Commas end here. What they do is already in grouping and divisor_commas.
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
    // An elapsed time is rounded before it is split, so a carry reaches the whole seconds and from
    // there the hours: 0.9999999 of a day under [h]:mm:ss is 86399.99 seconds, rounds to 86400 and
    // shows 24:00:00.
    if (elapsed) {
        double seconds = rounded_value(value * seconds_per_day, decimals);
        double whole = std::floor(seconds);
        out.seconds = static_cast<long long>(whole);
        out.fraction = std::llround((seconds - whole) * scale);
        return out;
    }
    double time = value - std::floor(approximated(value));
    // The day is taken from the approximated value and can lie just above the value itself. The
    // time is then slightly negative and counts as midnight.
    if (time <= 0 || time >= 1)
        return out;
    double raw = time * seconds_per_day;
    double seconds = rounded_value(raw, 9);
    // When the rounding to a nanosecond reaches a whole day, the unrounded seconds are used, so a
    // time just before midnight stays at 23:59:59.
    if (seconds >= seconds_per_day)
        seconds = raw;
    double whole = std::floor(seconds);
    out.seconds = static_cast<long long>(whole);
    double fraction = (seconds - whole) * scale;
    out.fraction = std::llround(fraction);
    // 59.96 seconds with one decimal are 9.6 tenths, which round to 10. That would be a whole
    // second, so the fraction is cut to 9 and 59.9 is shown.
    if (out.fraction >= static_cast<long long>(scale))
        out.fraction = static_cast<long long>(fraction);
    return out;
}

std::string padded(long long number, int width) {
    std::string digits = std::to_string(number);
    // The width is a minimum and nothing is cut, so that [h] can show 125 hours.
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
    // The whole section is looked through before anything is written, because clock_of needs to
    // know the kind of clock and the number of decimals first.
    for (const token& one : format.tokens) {
        elapsed = elapsed || one.what == type::elapsed_hour || one.what == type::elapsed_minute ||
                  one.what == type::elapsed_second;
        twelve_hours = twelve_hours || one.what == type::am_pm;
        decimals = one.what == type::fraction ? one.count : decimals;
    }
    if (elapsed && value * seconds_per_day >= max_elapsed_seconds)
        return std::nullopt;  // the spreadsheet shows an error
    clock_reading clock = clock_of(value, elapsed, decimals);
    // Hours are not yet cut to a day, since an elapsed hour needs them whole: 1.5 shows 36:00
    // under [h]:mm, and 12:00 under h:mm.
    long long hours = clock.seconds / 3600;
    std::string out;
    for (const token& one : format.tokens) {
        switch (one.what) {
        case type::hour: {
            long long hour = hours % 24;
            // Hours 0 and 12 both show 12 on a twelve-hour clock; the morning's or the afternoon's
            // word tells them apart.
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
    // Counts from 0000-03-01 instead. With March as the first month, a leap day is the last day of
    // its year and shifts no other month. 1970-01-01 is day 719468.
    days += 719468;
    // The calendar repeats after an era of 400 years, which has 146097 days. The subtraction makes
    // the division round down for negative days. Day 719468 lies in era 4, at day 135080 of it.
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long day_of_era = days - era * 146097;
    // Takes the leap days out so that each year has 365 days: one in every 1460 days goes, the one
    // that a century lacks comes back, and the era's last day is held in its last year. Day 135080
    // gives year 369.
    long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // From March on, five months in a row have 153 days, so one linear formula finds the month and
    // its inverse the month's first day. Day 306 of the year gives mp 10, which is January, and
    // day 1.
    long long mp = (5 * day_of_year + 2) / 153;
    long long day = day_of_year - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began in the March before, so one is added: 369
    // + 1600 + 1 is 1970.
    long long year = year_of_era + era * 400 + (month <= 2);
    return padded(year, 4) + "." + padded(month, 2) + "." + padded(day, 2);
}

// The section's own layout plays no part: a date takes the fixed form of date_text, and with_time
// only adds hours and minutes. 45000.75 in the 1900 system gives 2023.03.15 18:00.
std::optional<std::string> date_and_time(const section& format, double value, bool from_1904) {
    double day = std::floor(approximated(value));
    std::optional<std::string> date = date_text(day, from_1904);
    if (!date || !format.with_time)
        return date;
    // The time is cut to its minute, but a time that rounds to a whole day
    // (23:59:59.5) is the next day's 00:00, as LibreOffice shows it.
    if (rounded_value((value - day) * seconds_per_day, 0) >= seconds_per_day) {
        // After the last day that date_text knows there is no next one, and the result is then
        // empty.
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
    // Only <> is left here, as read_bracket stores no operator but the six.
    return value != limit;
}

}  // namespace

std::optional<std::string> date_text(double serial, bool from_1904) {
    constexpr double last_day = 2958465;  // 9999-12-31 in the 1900 system
    // The 1900 system starts at serial 1, the 1904 system at 0. The upper limit is the day after
    // the last, so that a time on the last day still counts. Values that are not finite go first,
    // since the cast below needs a number in range.
    if (!std::isfinite(serial) || serial < (from_1904 ? 0 : 1) || serial >= last_day + 1)
        return std::nullopt;
    auto day = static_cast<long long>(serial);  // the serial is not negative: the cast is its floor
    if (from_1904)
        return civil_date(day - 24107);  // 1904-01-01 is day 24107 before 1970-01-01
    if (day == 60)
        return "1900.02.29";  // the day the 1900 system has and the calendar does not
    // Serials above 60 have counted the extra day, so they take away one more: 61 - 25569 is
    // 1900-03-01, and 59 - 25568 is 1900-02-28.
    return civil_date(day - (day > 60 ? 25569 : 25568));
}

number_format number_format::built_in(int id) {
    // A built-in code is read in the same way as one written in a workbook. An id outside the
    // table yields a format marked unknown, for which show gives no laid-out text.
    for (const auto& [known, code] : built_in_codes)
        if (known == id)
            return of_code(code);
    number_format out;
    out.name_ = "内置格式 " + std::to_string(id);
    out.unknown_ = true;
    return out;
}

number_format number_format::unread(std::string_view code) {
    number_format out;
    std::size_t characters = characters_in(code);
    out.name_ = std::string(code);
    // A code that is too long is named by its length instead of being repeated.
    if (characters > max_format_characters)
        out.name_ = "（" + std::to_string(characters) + " 个字，超过 " +
                    std::to_string(max_format_characters) + " 个字）";
    out.unknown_ = true;
    return out;
}

number_format number_format::of_code(std::string_view code) {
    // The length is checked before anything is parsed, which bounds the work of the nested passes
    // in read_minutes and read_number.
    if (characters_in(code) > max_format_characters)
        return unread(code);
    number_format out;
    // The name is taken from the code as given, before the long time below puts another code in
    // its place.
    out.name_ = std::string(code);
    // The system's long time, whatever the code after it says: LibreOffice
    // shows its own (en-US) one.
    if (starts_with_any_case(code, "[$-f400]"))
        code = "hh:mm:ss AM/PM";
    std::optional<std::vector<std::string_view>> sections = split_sections(code);
    if (!sections || sections->size() > 4) {
        out.unknown_ = true;
        return out;
    }
    // A section that is not understood does not spoil the others: it matters only for a value that
    // chooses it.
    for (std::string_view one : *sections)
        out.sections_.push_back(read_section(one));
    return out;
}

shown_number number_format::show(double value, bool from_1904) const {
    // Minus zero equals 0 and is replaced by it, so that no -0 is written.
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
        // Without conditions the sections are for positive, negative and zero values; a single one
        // takes all, and of two the first also takes zero. -5 under 0;(0) takes the second and
        // shows (5).
        chosen = count == 1 || value > 0 || (count == 2 && value == 0) ? 0 : value < 0 ? 1 : 2;
    } else {
        const std::optional<condition>& first = sections_[0].when;
        const std::optional<condition>& second = count > 1 ? sections_[1].when : std::nullopt;
        // Conditions are followed when the first section has one and, of three sections, the
        // second has one too while the third takes what is left. Other arrangements are not shown.
        if (!first || (count == 3 && (!second || sections_[2].when)))
            return not_shown;
        if (holds(*first, value)) {
            if (value < 0 && first->limit == 0 && first->op == "<=")
                return not_shown;
            negative_section = value < 0 && first->limit == 0 && first->op == "<";
        } else if (count == 1 || (count == 2 && second && !holds(*second, value))) {
            return not_shown;  // no section for the value
        } else {
            // Of two sections, the second takes what the first leaves, its own condition having
            // been tested just above. Of three, the second's condition decides between it and the
            // third.
            chosen = count == 2 || holds(*second, value) ? 1 : 2;
        }
    }
    const section& format = sections_[chosen];
    // Only the first section adds a minus by itself: -5 shows -5 under [<100]0;0 and (5) under
    // [<0](0);0.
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
    // An @ in the first section shows a number as General does, its sign included; in a later one
    // it gives no text for a number.
    case kind::text: return chosen == 0 ? general : not_shown;
    case kind::literal: {
        std::string out;
        for (const token& one : format.tokens)
            out += one.text;
        return {shown_number::kind::as_shown, out};
    }
    // Times and dates get the value with its sign, not the magnitude, so a negative one comes back
    // empty from time_text or date_and_time and is not shown.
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

}  // namespace jd
