// The data file as jianli-data reads it: a table of its own, and the
// record's text fields as the register has them.
#pragma once

#include <cstddef>
#include <string>

#include "record/text_fields.h"
#include "record/结构体.h"

namespace jd {

// The record's text fields, as the register has them.
using ::bytes_of;
using ::text_count;
using ::text_field;
using ::text_fields;
using ::text_of;

// The record library's table of slots, under the short name the companion uses.
using table = person_table;

struct data_file {
    table slots;             // the first 60,000 bytes, zero where the file is shorter; set by reading
    std::size_t length = 0;  // the file's size in bytes
};

// "最多 19 字节（约 6 个汉字）": how much the field holds, as messages say it.
std::string capacity_of(const text_field& field);

// Reads the file at path. Unless any_length, a file shorter than 60,000
// bytes is refused, as the load screen refuses it, and a longer one is read
// with a warning. On failure the reason is on standard error, the result is
// false and out's table may hold part of the file.
bool read_data_file(const std::string& path, data_file& out, bool any_length);

// The same from the file open on fd, which path names in messages.
bool read_data_file(int fd, const std::string& path, data_file& out, bool any_length);

}  // namespace jd
