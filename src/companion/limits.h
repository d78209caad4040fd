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

// A document's text: the most bytes a .txt is read to, and a .docx's or
// .odt's paragraphs may hold (a resume is a few kilobytes).
constexpr std::size_t text_limit_mb = 1;
constexpr std::size_t text_byte_limit = text_limit_mb << 20U;

// A PDF is read by pdftotext in a child process under these limits, so that
// a hostile one costs one refused input: its address space, its CPU time,
// the wall-clock time after which it and all it started are killed, the
// output read back, and the pages read.
constexpr std::size_t pdf_memory_mb = 256;
constexpr int pdf_cpu_seconds = 10;
constexpr int pdf_wall_seconds = 15;
constexpr std::size_t pdf_output_mb = 1;
constexpr std::size_t pdf_output_byte_limit = pdf_output_mb << 20U;
constexpr int pdf_page_limit = 10;

// The bytes the longest text field holds, its NUL aside: 29.
constexpr std::size_t longest_text_bytes = [] {
    std::size_t longest = 0;
    for (const text_field& field : text_fields)
        longest = std::max(longest, field.width - 1);
    return longest;
}();

}  // namespace jd
