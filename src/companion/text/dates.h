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

}  // namespace jd
