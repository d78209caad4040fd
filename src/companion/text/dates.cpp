/*
 * Reads a date written in one of several ways and yields it as year.month or year.month.day, month
 * and day in two digits, or nothing. register_date takes the year and picks the branch by what
 * follows; chinese_date and separated_date read the rest through date_text, which consumes the
 * text as it goes; on_template checks the ranges and writes the result. The whole text must be
 * used up, so a date with other words after it yields nothing.
 */
#include "companion/text/dates.h"

#include <array>

#include "companion/text/blanks.h"

namespace jd {
namespace {

// The text read from its start: numbers, separators and blanks taken off
// as they are found.
class date_text {
public:
    explicit date_text(std::string_view text) : rest_(text) {}

    // Up to `most` digits, at least one: their value.
    std::optional<int> number(std::size_t least, std::size_t most) {
        std::size_t n = 0;
        int value = 0;
        while (n < rest_.size() && n < most && rest_[n] >= '0' && rest_[n] <= '9')
            value = value * 10 + (rest_[n++] - '0');
        // A longer run of digits is refused, not cut: number(1, 2) on 123 yields nothing, and
        // number(4, 4) refuses 19900501. On failure nothing is consumed.
        if (n < least || (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9'))
            return std::nullopt;
        rest_.remove_prefix(n);
        return value;
    }

    bool take(std::string_view word) {
        if (rest_.substr(0, word.size()) != word)
            return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    void skip_blanks() { rest_.remove_prefix(blanks_before(rest_)); }
    bool at_end() const { return rest_.empty(); }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// The month must be 1 to 12, as it indexes the table; on_template checks that first. February has
// 28 days in 1900 and 29 in 2000.
int days_in(int year, int month) {
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::optional<std::string> on_template(int year, std::optional<int> month, std::optional<int> day) {
    if (year < 1000 || !month || *month < 1 || *month > 12)
        return std::nullopt;
    std::string date = std::to_string(year) + "." + two_digits(*month);
    if (!day)
        return date;
    if (*day < 1 || *day > days_in(year, *month))
        return std::nullopt;
    return date + "." + two_digits(*day);
}

// 1990年5月1日, 1990 年 5 月, ...: what follows the year.
std::optional<std::string> chinese_date(int year, date_text& text) {
    text.skip_blanks();
    std::optional<int> month = text.number(1, 2);
    text.skip_blanks();
    if (!month || !text.take("月"))
        return std::nullopt;
    text.skip_blanks();
    if (text.at_end())
        return on_template(year, month, std::nullopt);
    std::optional<int> day = text.number(1, 2);
    text.skip_blanks();
    if (!day || !text.take("日"))
        return std::nullopt;
    text.skip_blanks();
    return text.at_end() ? on_template(year, month, day) : std::nullopt;
}

// 1990-5-1, 1990/05/01, 1990.5.1, 1990-1: what follows the year and its separator.
std::optional<std::string> separated_date(int year, std::string_view separator, date_text& text) {
    std::optional<int> month = text.number(1, 2);
    if (!month)
        return std::nullopt;
    std::optional<int> day;
    // The second separator must be the same as the first: in 1990-5/1 the slash is left over, and
    // the date is refused. So is a separator with no day after it, as in 1990-5-.
    if (text.take(separator) && !(day = text.number(1, 2)))
        return std::nullopt;
    text.skip_blanks();
    return text.at_end() ? on_template(year, month, day) : std::nullopt;
}

}  // namespace

std::optional<std::string> register_date(std::string_view text) {
    date_text read(text);
    read.skip_blanks();
    std::optional<int> year = read.number(4, 4);
    if (!year)
        return std::nullopt;
    // Taken before the blanks are skipped: a blank may stand before 年, but another separator must
    // follow the year directly, so 1990 -5 yields nothing.
    std::string_view after_year = read.rest();
    read.skip_blanks();
    if (read.take("年"))
        return chinese_date(*year, read);
    date_text separated(after_year);
    for (std::string_view separator : {"-", "/", "."})
        if (separated.take(separator))
            return separated_date(*year, separator, separated);
    return std::nullopt;
}

}  // namespace jd
