// The dates people type, on the register's template, and what is left
// alone because it cannot be read with certainty.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "companion/text/dates.h"

namespace {

TEST(dates_test, typed_dates_on_the_registers_template) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"1990年5月1日", "1990.05.01"},
        {"1990 年 5 月 1 日", "1990.05.01"},
        {"1990年05月01日", "1990.05.01"},
        {"\xe3\x80\x80"
         "1990年5月1日 ",
         "1990.05.01"},  // U+3000 before, a space after
        {"1990-5-1", "1990.05.01"},
        {"1990/05/01", "1990.05.01"},
        {"1990.5.1", "1990.05.01"},
        {"1990.05.01", "1990.05.01"},  // on the template already
        {"2000-2-29", "2000.02.29"},   // a leap year
        {"1990年1月", "1990.01"},      // a month alone
        {"1990 年 12 月", "1990.12"},
        {"1990.01", "1990.01"},
        {"1990-1", "1990.01"},
        {"1990/1", "1990.01"},
        // left alone
        {"1900-2-29", std::nullopt},  // no leap year
        {"1990-4-31", std::nullopt},
        {"1990-13-1", std::nullopt},
        {"1990-0-1", std::nullopt},
        {"1990-5-0", std::nullopt},
        {"1990-5/1", std::nullopt},  // two separators
        {"1990.5.1.", std::nullopt},
        {"1990-005-1", std::nullopt},
        {"90-5-1", std::nullopt},  // a year of two digits
        {"19900-5-1", std::nullopt},
        {"0990-5-1", std::nullopt},
        {"1990年5月1号", std::nullopt},
        {"1990年5月1", std::nullopt},
        {"1990年5", std::nullopt},
        {"1990年", std::nullopt},
        {"1990", std::nullopt},
        {"1990-05-01 10:30", std::nullopt},
        {"5/1/1990", std::nullopt},
        {"1990 5 1", std::nullopt},
        {"1990 -5-1", std::nullopt},
        {"１９９０年５月１日", std::nullopt},  // full-width digits
        {"", std::nullopt},
        {"生日 1990-5-1", std::nullopt},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(jd::register_date(text), date) << text;
}

}  // namespace
