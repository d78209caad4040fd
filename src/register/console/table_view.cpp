#include "register/console/table_view.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>

#include "record/shown_text.h"
#include "record/text_fields.h"
#include "register/console/console.h"

namespace {

// The id's column; the text columns are the field table's.
constexpr std::size_t id_label_width = 10;
constexpr std::size_t id_value_width = 8;

constexpr char spaces[] = "                              ";  // 30, the widest cell

// The most bytes a row can take, header or record: "|", an id of at most 11
// characters and its bar, each text cell and its bar, "\n". A value is never
// cut, and a field read from a file may fill its whole width.
constexpr std::size_t longest_row_bytes() {
    std::size_t bytes = 1 + 12 + 1;
    for (const text_field& field : text_fields)
        bytes += std::max({field.width, field.value_width, field.label_width}) + 1;
    return bytes;
}
constexpr std::size_t longest_row = longest_row_bytes();

// Appends spaces from the text's end up to width bytes, and a bar.
char* pad_cell(char* out, std::size_t text_size, std::size_t width) {
    if (text_size < width) {
        std::memcpy(out, spaces, width - text_size);
        out += width - text_size;
    }
    *out++ = '|';
    return out;
}

// A header cell: the label, spaces up to width bytes, and a bar.
char* label_cell(char* out, std::string_view label, std::size_t width) {
    std::memcpy(out, label.data(), label.size());
    return pad_cell(out + label.size(), label.size(), width);
}

// A record cell: the value as shown (a longer value is written whole, a
// stored control byte as '?'), spaces up to width bytes, and a bar.
char* value_cell(char* out, std::string_view value, std::size_t width) {
    copy_shown(value, out);
    return pad_cell(out + value.size(), value.size(), width);
}

// Writes the record's row into out, which holds longest_row bytes.
std::size_t render_row(const struct person& record, char* out) {
    char* at = out;
    *at++ = '|';
    char digits[12];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, record.id).ptr;
    at = value_cell(at, {digits, static_cast<std::size_t>(digits_end - digits)}, id_value_width);
    for (const text_field& field : text_fields)
        at = value_cell(at, text_of(record, field), field.value_width);
    *at++ = '\n';
    return static_cast<std::size_t>(at - out);
}

// Listings draw the same slots again and again, so each slot keeps its last
// row with the record bytes it was drawn from, and is drawn again only when
// those bytes have changed.
struct cached_row {
    unsigned char drawn_from[offsetof(struct person, pad)];
    bool valid;               // whether bytes holds a row at all
    std::size_t length;       // bytes of the row, its line feed included
    char bytes[longest_row];  // the row
};
cached_row row_cache[slot_count];

std::string_view cached_row_of(int k) {
    cached_row& row = row_cache[k];
    const void* record = &person[k];
    if (!row.valid || std::memcmp(row.drawn_from, record, sizeof row.drawn_from) != 0) {
        std::memcpy(row.drawn_from, record, sizeof row.drawn_from);
        row.length = render_row(person[k], row.bytes);
        row.valid = true;
    }
    return {row.bytes, row.length};
}

int slot_index_of(const struct person& record) {
    std::less<> before;
    if (before(&record, person) || !before(&record, person + slot_count))
        return -1;
    return static_cast<int>(&record - person);
}

}  // namespace

void rule_line() {
    constexpr std::string_view dashes =
        "---------------------------------------------------------------------------------"
        "---------------------------------------------------------------------------------"
        "---------------------------------------------------------------------------------"
        "------------------";
    static_assert(dashes.size() == 261);
    show_line(dashes);
}

void header_row() {
    char row[longest_row];
    char* at = row;
    *at++ = '|';
    at = label_cell(at, id_label, id_label_width);
    for (const text_field& field : text_fields)
        at = label_cell(at, field.label, field.label_width);
    *at++ = '\n';
    print({row, static_cast<std::size_t>(at - row)});
}

void record_row(const struct person& record) {
    int k = slot_index_of(record);
    if (k >= 0) {
        print(cached_row_of(k));
        return;
    }
    char row[longest_row];
    print({row, render_row(record, row)});
}

void table_head() {
    rule_line();
    header_row();
    rule_line();
}

void record_table(const struct person& record) {
    table_head();
    record_row(record);
    rule_line();
}

void every_slot_rows() {
    for (const struct person& slot : person) {
        record_row(slot);
        rule_line();
    }
}
