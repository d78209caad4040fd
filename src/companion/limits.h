// The companion's limits and fixed names, each stated once: the code takes
// them from here, and the help, the manual and the messages fill them into
// their prose by name (with_limits).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/datafile.h"

namespace jd {

// Findings that check lists before it says how many more there are (enough
// to judge a file by: one that is no data file at all has thousands), and the
// ids or slots that a refused merge lists.
constexpr std::size_t listed_at_most = 20;

// The rows above a table's header that import searches for the id's column.
constexpr int header_rows_searched = 10;

// The text with each {name} of a limit replaced by its value: {image_bytes}
// (60000), {data_file} (简历txt), {listed} (20), {header_rows} (10).
std::string with_limits(std::string_view text);

}  // namespace jd
