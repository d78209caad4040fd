// The companion's limits, each stated once: the code takes them from here,
// and the help, the manual and the messages fill them into their prose by
// name (with_facts, messages.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "record/text_fields.h"

namespace jd {

// Findings that check lists before it says how many more there are (enough
// to judge a file by: one that is no data file at all has thousands), and the
// ids or slots in the target that a refused merge lists.
constexpr std::size_t listed_at_most = 20;

// Of a table (CSV, workbook), the header is the first row with a cell
// "编号" among the first ones, so that a title above it is no trouble;
// when none of them has one, it is the first row.
constexpr std::size_t header_search_rows = 10;

// The most bytes a reader takes for one row (a CSV record, a JSON element,
// a workbook's row or cell) before it gives the input up: no resume comes
// near it, since its longest text holds longest_text_bytes.
constexpr std::size_t row_limit_kb = 64;
constexpr std::size_t row_byte_limit = row_limit_kb * 1024;

// A workbook: its last column (XFD), the most bytes a part of it may
// inflate to and its zip directory may hold (see zip_xml/zip_container.cpp for why
// these), and the characters of a number format code, as spreadsheets bound it.
constexpr int last_column = 16384;
constexpr std::size_t part_limit_mb = 2;
constexpr std::uint64_t part_byte_limit = std::uint64_t{part_limit_mb} << 20U;
constexpr std::size_t zip_directory_limit_mb = 8;
constexpr std::uint64_t zip_directory_byte_limit = std::uint64_t{zip_directory_limit_mb} << 20U;
constexpr std::size_t max_format_characters = 255;

// The bytes the longest text field holds, its NUL aside: 29.
constexpr std::size_t longest_text_bytes = [] {
    std::size_t longest = 0;
    for (const text_field& field : text_fields)
        longest = std::max(longest, field.width - 1);
    return longest;
}();

}  // namespace jd
