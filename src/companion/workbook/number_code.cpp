// Reading a format code: the built-in codes, the code split into its
// sections and each section into its tokens, once per format.
#include "companion/workbook/number_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"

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

// ---- Reading a format code.

bool starts_with_any_case(std::string_view text, std::string_view start) {
    // Only text is folded to lower case, so start has to be written in lower case: "GENERAL"
    // matches "general", but a start of "General" would match nothing.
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

// The sections of a code, split at the semicolons that are not quoted,
// escaped or in brackets; empty when a quote or a bracket is not closed.
std::optional<std::vector<std::string_view>> split_sections(std::string_view code) {
    // The views point into code, so they are good only as long as its characters are. An empty
    // code still gives one section, an empty one.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"' || c == '[') {
            // Jumps to the closing mark, so a semicolon in between does not split. The search
            // starts at i + 1 because an opening quote would otherwise find itself.
            i = code.find(c == '"' ? '"' : ']', i + 1);
            if (i == std::string_view::npos)
                return std::nullopt;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skipping one byte is enough even before a longer UTF-8 character: its later bytes
            // are all 0x80 or above and cannot look like a semicolon, a quote or a bracket.
            ++i;
        } else if (c == ';') {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last section has no semicolon after it. When the code ends in one, start equals the size
    // and an empty section is added: "0;" gives "0" and "".
    out.push_back(code.substr(std::min(start, code.size())));
    return out;
}

bool is_colour(std::string_view name) {
    // The sizes must be equal too, or a longer word that merely begins with a colour's name would
    // pass.
    for (std::string_view colour : {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"})
        if (name.size() == colour.size() && starts_with_any_case(name, colour))
            return true;
    // A numbered colour such as Color10. The bare word is refused here because all_of over no
    // characters would be true.
    if (!starts_with_any_case(name, "color") || name.size() == 5)
        return false;
    return std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is in brackets: a colour, a condition, a currency, an elapsed time.
bool read_bracket(std::string_view inside, section& out) {
    // The tests below read inside[0], so empty brackets have to leave first.
    if (inside.empty())
        return false;
    if (inside[0] == '$') {  // [$¥-804]: the currency symbol, then the locale
        // The length is the dash's position less one for the dollar sign: in "$kr-414" the dash is
        // at 3, which leaves the 2 bytes of "kr". Without a dash the length is huge and substr
        // stops at the end; "$-804" gives an empty symbol and adds no token.
        std::string_view symbol = inside.substr(1, inside.find('-') - 1);
        if (!symbol.empty())
            out.tokens.push_back({type::literal, std::string(symbol)});
        return true;
    }
    // Colours and conditions add no token themselves, so [Red][>=100] passes both times. Once a
    // literal or a digit has been read, either one makes the section unknown.
    bool leading = out.tokens.empty();  // a colour or a condition comes first
    if (is_colour(inside))
        return leading;
    if (leading && (inside[0] == '<' || inside[0] == '>' || inside[0] == '=')) {
        // Takes two characters for <=, >= and <>, but also for pairs such as == or =>, which the
        // list of known operators then turns away.
        std::size_t length = inside.size() > 1 && (inside[1] == '=' || inside[1] == '>') ? 2 : 1;
        number_format::condition when{std::string(inside.substr(0, length)), 0};
        std::string_view limit = inside.substr(length);
        std::optional<double> value = whole_number<double>(limit);
        bool known = when.op == "<" || when.op == "<=" || when.op == ">" || when.op == ">=" ||
                     when.op == "=" || when.op == "<>";
        // A section holds one condition; a second one refuses the section instead of replacing the
        // first.
        if (!known || !value || out.when)
            return false;
        when.limit = *value;
        out.when = when;
        return true;
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter, so [H] and [h] read alike.
    // The brackets must hold one letter repeated: [hh] passes, [hm] does not.
    char letter = static_cast<char>(inside[0] | 0x20);
    bool elapsed = (letter == 'h' || letter == 'm' || letter == 's') &&
                   std::all_of(inside.begin(), inside.end(), [&](char c) { return (c | 0x20) == letter; });
    if (!elapsed)
        return false;  // a locale's digits ([DBNum1]), a calendar and the like
    type what = letter == 'h'   ? type::elapsed_hour
                : letter == 'm' ? type::elapsed_minute
                                : type::elapsed_second;
    // The number of letters becomes the least width shown: five hours are 05 under [hh] and 5
    // under [h].
    out.tokens.push_back({what, "", static_cast<int>(inside.size())});
    return true;
}

// Characters that show as themselves without quotes. The point, the comma and the other characters
// with a meaning of their own are taken by earlier branches of read_tokens.
bool is_plain_literal(char c) {
    return std::string_view("$-+/():!^&'~{}<>= ").find(c) != std::string_view::npos;
}

// The run of one letter, in either case, from at.
std::size_t run_of(std::string_view text, std::size_t at) {
    // The caller must pass a position inside text that holds an ASCII letter; the run is then at
    // least 1 long, so read_tokens always moves on.
    char letter = static_cast<char>(text[at] | 0x20);
    std::size_t end = at;
    while (end < text.size() && (text[end] | 0x20) == letter)
        ++end;
    return end - at;
}

// The section's tokens; false for what this reader does not know.
bool read_tokens(std::string_view code, section& out) {
    std::vector<token>& tokens = out.tokens;
    // Each branch moves i past what it read. The order of the branches matters: "general",
    // "am/pm", "a/p" and E+ begin with letters that the date branches further down would take as
    // an era or a weekday.
    for (std::size_t i = 0; i < code.size();) {
        char c = code[i];
        std::string_view rest = code.substr(i);
        if (c == '"') {
            // The closing quote is sure to be there: split_sections has refused codes without one,
            // and it steps over quotes and escapes in the same way. The same holds for the bracket
            // below.
            std::size_t end = code.find('"', i + 1);
            tokens.push_back({type::literal, std::string(code.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            // A backslash, underscore or star at the very end has no character to act on.
            if (i + 1 == code.size())
                return false;
            // The character may be several bytes long; taking only the first would cut it in two.
            std::size_t length = character_bytes(code, i + 1);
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
            // The placeholder itself is kept, because it decides what a place without a digit
            // shows: 0 a zero, ? a blank, # nothing.
            tokens.push_back({type::digit, std::string(1, c)});
            ++i;
        } else if (c == '.' || c == ',' || c == '%' || c == '@') {
            // These tokens carry no text, as their meaning depends on where they stand.
            // read_number fills in the text of a comma or a point that turns out to be a plain
            // character.
            tokens.push_back({c == '.'   ? type::point
                              : c == ',' ? type::comma
                              : c == '%' ? type::percent
                                         : type::text});
            ++i;
        } else if ((c == 'E' || c == 'e') && rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')) {
            // Counting starts after the letter and the sign, so E+00 ends at 4 and gets a count of
            // 2, the least number of exponent digits shown.
            std::size_t digits = 2;
            while (digits < rest.size() && (rest[digits] == '0' || rest[digits] == '#'))
                ++digits;
            // An E+ without a digit placeholder behind it is not an exponent this reader can lay
            // out.
            if (digits == 2)
                return false;
            tokens.push_back(
                {type::exponent, std::string(1, c), static_cast<int>(digits - 2), rest[1] == '+'});
            i += digits;
        } else if (starts_with_any_case(rest, "general")) {
            tokens.push_back({type::general});
            i += 7;
        } else if (starts_with_any_case(rest, "am/pm")) {
            // time_text cuts this text in the middle, so the morning and the afternoon word must
            // have the same number of bytes. The case written in the code is not kept.
            tokens.push_back({type::am_pm, "AMPM"});
            i += 5;
        } else if (starts_with_any_case(rest, "a/p")) {
            tokens.push_back({type::am_pm, "ap"});
            i += 3;
        } else if (rest.substr(0, 13) == "上午/下午") {
            // Four characters of 3 bytes each in UTF-8 and the slash make 13 bytes.
            tokens.push_back({type::am_pm, "上午下午"});
            i += 13;
        } else if (std::string_view("ymdhsYMDHS").find(c) != std::string_view::npos) {
            // The whole run is one token and its length says how to show it: h gives 9, hh gives
            // 09. An m is entered as a month here, and read_minutes corrects it later.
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
            // The run's length is not kept, since a date is laid out on a fixed template and needs
            // only to be known as a date.
            tokens.push_back({type::other_date});  // aaa (a weekday), ee (an era year), ww (a week)…
            i += run_of(code, i);
        } else if (is_plain_literal(c) || static_cast<unsigned char>(c) >= 0x80) {
            // Quoted and escaped slashes are stored with count 0 by the branches above, so 0"/"0
            // stays a number while # ?/? is refused by read_number.
            std::size_t length = character_bytes(code, i);
            // count 1: a plain slash, which makes a number a fraction
            tokens.push_back({type::literal, std::string(code.substr(i, length)), c == '/' ? 1 : 0});
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

// A fraction is missing here because read_time makes that token itself, from a point and its
// zeros.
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
    // The index is signed so that a step back from the first token gives -1 and ends the loop.
    // Only literals are skipped; any other token, such as a point, counts as the neighbour.
    auto neighbour = [&](std::size_t at, int step) -> const token* {
        for (auto i = static_cast<long>(at) + step; i >= 0 && i < static_cast<long>(tokens.size()); i += step)
            if (tokens[static_cast<std::size_t>(i)].what != type::literal)
                return &tokens[static_cast<std::size_t>(i)];
        return nullptr;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Three or more letters are a month's name wherever they stand.
        if (tokens[i].what != type::month || tokens[i].count > 2)
            continue;
        // In yyyy-mm-dd hh:mm the first mm has a year before and a day after and stays a month;
        // the second follows an hour and becomes a minute. The pointers stay valid because tokens
        // change their type here but are not added or removed.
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
        // Looks at the last token kept, so the point must follow the seconds directly; with a
        // literal between them the section is refused.
        bool after_seconds = !tokens.empty() && (tokens.back().what == type::second ||
                                                 tokens.back().what == type::elapsed_second);
        if (one.what == type::point && after_seconds) {
            // The inner loop stops on the last zero and the outer one steps past it: ss.00 becomes
            // a second and a fraction with count 2. In ss.0# the # is left over and refuses the
            // section.
            int digits = 0;
            while (i + 1 < out.tokens.size() && out.tokens[i + 1].what == type::digit &&
                   out.tokens[i + 1].text == "0") {
                ++digits;
                ++i;
            }
            // Nine places are a nanosecond, the precision to which clock_of rounds a time of day.
            if (digits == 0 || digits > 9)
                return false;
            tokens.push_back({type::fraction, "", digits});
            continue;
        }
        if (one.what != type::literal && !is_time_token(one.what))
            return false;
        elapsed += one.what == type::elapsed_hour || one.what == type::elapsed_minute ||
                   one.what == type::elapsed_second;
        tokens.push_back(one);
    }
    bool twelve_hours =
        std::any_of(tokens.begin(), tokens.end(), [](const token& t) { return t.what == type::am_pm; });
    // time_text takes one clock reading for the whole section, either elapsed or a time of day, so
    // two elapsed units or [h] with AM/PM are not laid out.
    if (elapsed > 1 || (elapsed == 1 && twelve_hours))
        return false;
    out.tokens = std::move(tokens);
    return true;
}

// Where a number's commas and digits stand, found once.
bool read_number(section& out) {
    std::vector<token>& tokens = out.tokens;
    auto is_digit = [&](std::size_t at) { return tokens[at].what == type::digit; };
    // An index equal to the size means that there is none; the comparisons below then treat the
    // whole code as lying before it.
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
    // The counts made here must agree with the digit tokens on each side of the point, because the
    // layout uses them to size the lists it walks token by token.
    std::size_t first_digit = tokens.size();
    std::size_t last_digit = 0;
    for (std::size_t i = 0; i < exponent; ++i) {
        if (!is_digit(i))
            continue;
        first_digit = std::min(first_digit, i);
        last_digit = i;
        (i < point ? out.integer_digits : out.fraction_digits) += 1;
    }
    // Digits after the exponent do not count: without one before it there is no place for the
    // mantissa.
    if (first_digit == tokens.size())
        return false;
    // Literals and a percent sign may follow the exponent, but digits there would have no place in
    // the laid-out number.
    for (std::size_t i = exponent; i < tokens.size(); ++i)
        if (i > exponent && (is_digit(i) || tokens[i].what == type::comma || tokens[i].what == type::point))
            return false;
    // The end of the integer part, one past its last token: the point, else the exponent, else the
    // end of the code.
    std::size_t last_integer = point < exponent ? point : exponent;
    for (std::size_t i = 0; i < exponent; ++i) {
        if (tokens[i].what != type::comma)
            continue;
        // Tells a separator from a divisor. In #,##0, the first comma has digits after it and
        // turns grouping on, while the last has none and divides by 1000. With 0.0,, the two
        // commas make 1234567 show as 1.2.
        bool digit_after = false;
        for (std::size_t k = i + 1; k < last_integer; ++k)
            digit_after = digit_after || is_digit(k);
        if (i < first_digit)
            tokens[i] = {type::literal, ","};
        else if (i < last_integer && digit_after)
            out.grouping = true;
        else if (i > last_digit)
            ++out.divisor_commas;
        else
            return false;  // a comma among the decimals
    }
    // number_text writes the whole grouped integer at the first digit placeholder, so a literal
    // between two digits, as in #,##0"x"0, would end up in the wrong place.
    if (out.grouping) {  // grouped digits stand together
        for (std::size_t i = first_digit; i < last_integer; ++i)
            if (tokens[i].what == type::literal && i < last_integer)
                for (std::size_t k = i + 1; k < last_integer; ++k)
                    if (is_digit(k))
                        return false;
    }
    out.scientific = exponent < tokens.size();
    if (out.scientific) {
        // The mantissa always has an integer digit, and without an integer placeholder that digit
        // would be lost.
        if (out.grouping || out.divisor_commas > 0 || out.integer_digits == 0)
            return false;
        // A # among the integer digits makes the exponent move in steps of their number: ##0.0E+0
        // has three, so 12345 shows as 12.3E+3.
        for (std::size_t i = first_digit; i < last_integer; ++i)
            out.engineering = out.engineering || (is_digit(i) && tokens[i].text == "#");
    }
    return true;
}

section read_section(std::string_view code) {
    // The type starts as unknown, so a section that fails to read stays so. The other sections of
    // the format can still be shown.
    section out;
    if (!read_tokens(code, out))
        return out;
    // Has to run before the tests for date and time: an m still counts as a month, and mm:ss would
    // be taken for a date.
    read_minutes(out.tokens);
    auto has = [&](auto test) { return std::any_of(out.tokens.begin(), out.tokens.end(), test); };
    bool date = has([](const token& t) { return is_date_token(t.what); });
    bool time = has([](const token& t) { return is_time_token(t.what); });
    // The tests go from the most telling token down, and the first that fits decides. A date's
    // other tokens are not checked, since its layout does not use them.
    if (date) {
        out.what = kind::date;
        out.with_time = time;
    } else if (time) {
        out.what = read_time(out) ? kind::time : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::general; })) {
        // General may have words around it, as in General" kg", but no digits or other number
        // tokens.
        bool plain = !has([](const token& t) { return t.what != type::general && t.what != type::literal; });
        out.what = plain ? kind::general : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::text; })) {
        // The @ must stand alone, because show() answers a text section with the plain General
        // text and would drop any words beside it.
        out.what = out.tokens.size() == 1 ? kind::text : kind::unknown;
    } else if (has([](const token& t) { return t.what == type::digit; })) {
        out.what = read_number(out) ? kind::number : kind::unknown;
    } else {
        // A section without tokens counts as words too and shows nothing: under "0;" a negative
        // number leaves the cell blank.
        bool words = !has([](const token& t) { return t.what != type::literal; });
        out.what = words ? kind::literal : kind::unknown;
    }
    return out;
}

// ---- Laying a value out.
}  // namespace

number_format number_format::built_in(int id) {
    // A listed id is read like a workbook's own code, so its name is the code and not the id.
    for (const auto& [known, code] : built_in_codes)
        if (known == id)
            return of_code(code);
    // For an id that is not in the table the name carries the id, and show() falls back to the
    // shortest decimal.
    number_format out;
    out.name_ = fmt::format("内置格式 {}", id);
    out.unknown_ = true;
    return out;
}

number_format number_format::unread(std::string_view code) {
    number_format out;
    // The limit is in characters, not bytes, so Chinese text is not cut short. A code above it is
    // replaced in the name by its length.
    std::size_t length = characters(code);
    out.name_ = std::string(code);
    if (length > max_format_characters)
        out.name_ = fmt::format("（{} 个字，超过 {} 个字）", length, max_format_characters);
    out.unknown_ = true;
    return out;
}

number_format number_format::of_code(std::string_view code) {
    // Tested before any parsing, so an overlong code is never split or stored; one of exactly the
    // limit is still read.
    if (characters(code) > max_format_characters)
        return unread(code);
    number_format out;
    // Saved before the code may be swapped below, so that messages show what the workbook wrote.
    out.name_ = std::string(code);
    // The system's long time, whatever the code after it says: LibreOffice
    // shows its own (en-US) one.
    if (starts_with_any_case(code, "[$-f400]"))
        code = "hh:mm:ss AM/PM";
    // The sections are views of code and are used up within this call; the tokens made from them
    // hold their own copies.
    std::optional<std::vector<std::string_view>> sections = split_sections(code);
    if (!sections || sections->size() > 4) {
        out.unknown_ = true;
        return out;
    }
    // The order is kept because show() picks a section by its position: without conditions,
    // positive, negative, then zero.
    for (std::string_view one : *sections)
        out.sections_.push_back(read_section(one));
    return out;
}
}  // namespace jd
