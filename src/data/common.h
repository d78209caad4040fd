// What the subcommands of jianli-data share: the exit statuses, the text
// fields, the data file read into a table of its own, messages, and how
// bytes from a file are made safe for a terminal, for JSON and for a page.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text_fields.h"
#include "结构体.h"

struct save_failure;

namespace jd {

// Exit statuses, as grep and diff have them: 1 says something was not as
// asked, in the words of each subcommand.
constexpr int done = 0;
constexpr int problems_found = 1;   // check: the file holds something wrong
constexpr int nothing_matched = 1;  // show, report: no resume was chosen
constexpr int input_refused = 1;    // import: nothing was written
constexpr int trouble = 2;          // a usage error, or a file that cannot be read or written

// The record's text fields, as the register has them.
using ::bytes_of;
using ::text_count;
using ::text_field;
using ::text_fields;
using ::text_of;

using table = struct person[slot_count];

struct data_file {
    table slots;             // the first 60,000 bytes, zero where the file is shorter; set by reading
    std::size_t length = 0;  // the file's size in bytes
};

// What failed in a save, and the system's reason, for a message.
std::string why_not_saved(const save_failure& why);

// Reads the file at path. Unless any_length, a file shorter than 60,000
// bytes is refused, as the load screen refuses it, and a longer one is read
// with a warning. On failure the reason is on standard error and the result
// is false.
bool read_data_file(const std::string& path, data_file& out, bool any_length);

// "jianli-data: " and the message, on standard error.
void say(std::string_view message);

// "位置 N, 编号 M": where a resume stands, as an operator counts slots.
std::string where(int slot_index, const struct person& record);
void append_where(std::string& out, int slot_index, const struct person& record);  // where() onto out

// Flushes standard output; a failed write is a message and status 2.
int finish(int status);

// An empty string with room for a whole output of a full register (a few
// times the file's size), so that it is not copied, page after page, as it
// grows; the room that is not written costs no memory.
std::string output_buffer();

// The bytes as valid UTF-8: each ill-formed sequence becomes one U+FFFD.
std::string as_utf8(std::string_view bytes, bool* replaced = nullptr);
bool is_utf8(std::string_view bytes);

// The bytes with every character case-folded as utf8proc folds it (ASCII
// letters among them), for comparing without case; bytes that are not
// UTF-8 stay as they are.
std::string case_folded(std::string_view bytes);

// True when the bytes are UTF-8 but for an incomplete character at their
// very end: what the register's byte cut leaves of a long entry.
bool is_utf8_cut_at_end(std::string_view bytes);

// The bytes as a terminal may show them: control bytes (NUL, the other C0
// controls, DEL and both bytes of a C1 control) as '?', as the register
// shows them, and what is not UTF-8 as U+FFFD.
std::string shown(std::string_view bytes);
void append_shown(std::string& out, std::string_view bytes);  // shown(bytes) onto the end of out
// The same, yielding the columns of what it appended.
std::size_t append_shown_measured(std::string& out, std::string_view bytes);

// A table of the bytes for which wanted(byte) holds: a byte is then looked
// up, not compared, in the loops that scan texts for the few that matter.
using byte_table = std::array<bool, 256>;
template <typename Wanted>
constexpr byte_table table_of_bytes(Wanted wanted) {
    byte_table table{};
    for (unsigned byte = 0; byte < table.size(); ++byte)
        table[byte] = wanted(byte);
    return table;
}

// Where the first byte of the table from `from` on stands in the text, or
// the text's size.
inline std::size_t find_byte(std::string_view text, std::size_t from, const byte_table& table) {
    while (from < text.size() && !table[static_cast<unsigned char>(text[from])])
        ++from;
    return from;
}

constexpr byte_table printable_ascii =
    table_of_bytes([](unsigned byte) { return byte >= 0x20 && byte < 0x7f; });

// How many bytes at the start of the text a terminal shows as they are and
// the caller keeps as they are: of ASCII, the bytes in kept_ascii (some of
// printable_ascii); then every well-formed character but the C1 controls.
// The rest starts at a character.
std::size_t shown_as_is(std::string_view bytes, const byte_table& kept_ascii);

// Terminal columns of valid UTF-8 text: wide characters two, combining
// marks none.
std::size_t columns(std::string_view utf8);

// The text followed by spaces up to the given number of columns.
std::string padded(std::string_view utf8, std::size_t width);

}  // namespace jd
