// Dates as people type them, on the register's template: 1990.05.01 for a
// day, 1990.01 for a month alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jd {

// The date the text writes, on the register's template: 1990年5月1日,
// 1990 年 5 月 1 日, 1990-5-1, 1990/05/01 and 1990.5.1 become 1990.05.01;
// 1990年1月, 1990.01, 1990-1 and 1990/1 become 1990.01. A year of four
// digits, a month of 1-12 and a day that the month has, one separator
// throughout; blanks (space, U+3000) around the whole, and around the parts
// of 年月日, are allowed; a date on the template comes back as it is.
// Anything else cannot be read with certainty: nothing.
std::optional<std::string> register_date(std::string_view text);

// What stands between the two dates of a period ("2016.07 - 2019.08",
// "2016年7月至2019年8月", "Sep 2013 to Jun 2016"); a dash may be doubled
// ("2010/07--至今"). The English words stand between blanks.
inline constexpr std::string_view period_dashes[] = {"-",  "–",  "—",  "―",  "‒",  "−",  "~",     "～",
                                                     "〜", "至", "到", "－", "﹣", "to", "until", "till"};

// The words of a period's end that is still running: the register writes
// them 至今. English ones are compared without regard to letter case.
// The longest first: "till now" before "now".
inline constexpr std::string_view open_end_words[] = {
    "至今",     "迄今",      "现在",      "現在",    "目前",    "当前",    "當前",  "今日", "今",
    "till now", "until now", "up to now", "to date", "present", "current", "today", "now"};
inline constexpr std::string_view open_end = "至今";

}  // namespace jd
