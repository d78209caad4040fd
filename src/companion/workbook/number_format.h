// A workbook's number formats: what a number cell shows under its format,
// as the spreadsheet shows it. Each format code is read once into its
// sections; a cell's value is then laid out by its section.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/limits.h"

namespace jd {

// What a number cell reads as.
struct shown_number {
    enum class kind {
        as_shown,   // the text the spreadsheet shows
        date,       // a date, on the register's template (1991.05.06, or 1991.05.06 09:30)
        not_shown,  // the shortest decimal: the format is one this reader does not lay out
    };
    kind how;
    std::string text;
};

// A serial date of the 1900 date system (with its 29 February 1900) or
// the 1904 one as YYYY.MM.DD; empty outside the years 1900 (1904) to 9999.
// The serial's fraction, its time of day, is left out.
std::optional<std::string> date_text(double serial, bool from_1904);

class number_format {
public:
    // The built-in format with this id (0 is General).
    static number_format built_in(int id);
    // A workbook's own format code.
    static number_format of_code(std::string_view code);
    // A code left unread, which shows the shortest decimal: one longer
    // than a spreadsheet writes, or one past what a reader reads.
    static number_format unread(std::string_view code);

    shown_number show(double value, bool from_1904) const;

    // General, which shows a whole number's digits in full; and the text
    // format "@", which shows a number as General does.
    bool general() const;
    bool text() const;

    // The format as a message names it: its code, or its id when it is
    // built in and unknown here.
    const std::string& name() const { return name_; }

    // One piece of a section, as the code writes it.
    struct token {
        enum class type {
            literal,     // text shown as it is
            digit,       // 0, # or ?, in text
            point,       // the decimal point
            comma,       // a thousands separator, or a thousands divisor after the digits
            percent,     // %: the value times 100
            exponent,    // E+ or E-, with count digits
            general,     // the shortest decimal
            text,        // @
            year,        // y, yy, yyyy: count letters
            month,       // m (a minute, once read after an hour or before a second)
            day,         // d, or the weekday (ddd)
            other_date,  // what only a date has: an era, a week, a weekday in words
            hour,
            minute,
            second,
            fraction,  // .0 after the seconds: count digits
            elapsed_hour,
            elapsed_minute,
            elapsed_second,
            am_pm,  // AM/PM, a/p, 上午/下午: text holds the morning and afternoon words
        };
        type what = type::literal;
        std::string text{};
        int count = 0;
        bool plus = false;  // exponent: E+ shows its sign also when it is positive
    };

    // What a condition such as [>=100] asks of the value.
    struct condition {
        std::string op;  // <, <=, >, >=, =, <>
        double limit = 0;
    };

    struct section {
        enum class kind { number, general, text, date, time, literal, unknown };
        kind what = kind::unknown;
        std::vector<token> tokens;
        std::optional<condition> when;
        bool with_time = false;  // a date that shows a time too
        // A number's layout, found once.
        bool grouping = false;
        bool percent = false;
        int divisor_commas = 0;
        int integer_digits = 0;
        int fraction_digits = 0;
        bool scientific = false;
        bool engineering = false;  // the exponent a multiple of integer_digits
    };

private:
    std::string name_;
    std::vector<section> sections_;
    bool unknown_ = false;  // a code this reader does not lay out
};

}  // namespace jd
