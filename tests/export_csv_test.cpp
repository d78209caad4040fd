// export writes CSV by runs of bytes, for speed; these tests hold it to the
// field-by-field writer it replaced, byte for byte, on hostile texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "companion/commands/export.h"
#include "companion/data_table.h"
#include "companion/formats.h"
#include "companion/text/utf8_text.h"
#include "hostile_texts.h"

namespace {

// RFC 4180 as the writer before had it: quoted when the text holds a comma,
// a quote, CR or LF, each quote doubled.
std::string field_before(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csv_before(const jd::table& slots, bool terminal) {
    std::string out = jd::csv_header() + "\r\n";
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        out += std::to_string(k + 1) + ',' + std::to_string(slots[k].id);
        for (const text_field& field : text_fields) {
            std::string_view text = text_of(slots[k], field);
            out += ',' + field_before(terminal ? jd::shown(text) : std::string(text));
        }
        out += "\r\n";
    }
    return out;
}

TEST(export_csv_test, hostile_texts_come_out_as_the_field_by_field_writer_wrote_them) {
    static jd::table slots;
    fill(slots, hostile_pieces());
    slots[0].id = INT32_MIN;
    std::memset(slots[4].name, '"', sizeof slots[4].name);  // all quotes, no NUL
    // Each byte that asks for quotes alone in a text, at its start, middle and end.
    const std::string_view alone[] = {",",    "a,b", "ab,",  "\"",   "a\"b",   "ab\"", "\r",  "a\rb",
                                      "ab\r", "\n",  "a\nb", "ab\n", "\"\"\"", "ab",   "\r\n"};
    slots[6].id = 6;
    for (std::size_t f = 0; f < text_count; ++f) {
        std::memset(bytes_of(slots[6], text_fields[f]), 0, text_fields[f].width);
        alone[f].copy(bytes_of(slots[6], text_fields[f]), alone[f].size());
    }
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "to a terminal" : "to a file");
        EXPECT_EQ(jd::csv_of(slots, false, terminal), csv_before(slots, terminal));
    }
    EXPECT_EQ(jd::csv_of(slots, true, false), "\xef\xbb\xbf" + csv_before(slots, false));
}

}  // namespace
