// What the subcommands of jianli-data share: the text fields by name, the
// data file read into a table of its own, messages, and how bytes from a
// file are made safe for a terminal, for JSON and for a page.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "结构体.h"

namespace jd {

// Exit statuses, as grep and diff have them.
constexpr int done = 0;
constexpr int found = 1;    // check found something, a selection matched nothing, an input was refused
constexpr int trouble = 2;  // a usage error, or a file that cannot be read or written

// One of the fifteen text fields, in the table's column order.
struct text_field {
    std::string_view label;  // the table's column label, the CSV header
    std::string_view key;    // the JSON key
    std::size_t offset;      // in the record
    std::size_t width;       // bytes, the NUL included
};
extern const std::array<text_field, 15> text_fields;

// The field's text: its bytes up to the NUL, or the whole width without one.
std::string_view text_of(const struct person& record, const text_field& field);
char* bytes_of(struct person& record, const text_field& field);

using table = struct person[slot_count];

struct data_file {
    table slots{};           // the first 60,000 bytes, zero where the file is shorter
    std::size_t length = 0;  // the file's size in bytes
};

// Reads the file at path. Unless any_length, a file shorter than 60,000
// bytes is refused, as the load screen refuses it. On failure the reason is
// on standard error and the result is false.
bool read_data_file(const std::string& path, data_file& out, bool any_length);

// "jianli-data: " and the message, on standard error.
void say(std::string_view message);

// "位置 N, 编号 M": where a resume stands, as an operator counts slots.
std::string where(int slot_index, const struct person& record);

// Flushes standard output; a failed write is a message and status 2.
int finish(int status);

// The bytes as valid UTF-8: each ill-formed sequence becomes one U+FFFD.
std::string as_utf8(std::string_view bytes, bool* replaced = nullptr);
bool is_utf8(std::string_view bytes);

// True when the bytes are UTF-8 but for an incomplete character at their
// very end: what the register's byte cut leaves of a long entry.
bool is_utf8_cut_at_end(std::string_view bytes);

// The bytes as a terminal may show them: control bytes (C0, DEL and both
// bytes of a C1 control) as '?', as the register shows them, and what is
// not UTF-8 as U+FFFD.
std::string shown(std::string_view bytes);

// Terminal columns of valid UTF-8 text: wide characters two, combining
// marks none.
std::size_t columns(std::string_view utf8);

// The text followed by spaces up to the given number of columns.
std::string padded(std::string_view utf8, std::size_t width);

}  // namespace jd
