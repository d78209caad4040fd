// Hostile texts for the tests of export's writers, and a table filled with
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "companion/data_table.h"

inline void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Pieces of hostile text: every byte value alone (those from 0x80 not
// UTF-8), every character up to U+00FF (every continuation byte), one
// character after every lead byte, quotes and backslashes in a row,
// U+FFFD, the line and paragraph separators, the last code point,
// bidirectional controls, a C1 control, and characters cut at the end.
inline std::vector<std::string> hostile_pieces() {
    std::vector<std::string> pieces;
    for (int byte = 1; byte < 256; ++byte)
        pieces.emplace_back(1, static_cast<char>(byte));
    std::vector<char32_t> characters;
    for (char32_t cp = 0x80; cp < 0x100; ++cp)
        characters.push_back(cp);
    for (char32_t lead = 0xc2; lead < 0xe0; ++lead)
        characters.push_back((lead - 0xc0) << 6 | 0x15);
    for (char32_t lead = 0xe0; lead < 0xf0; ++lead)
        characters.push_back((lead - 0xe0) << 12 | (lead == 0xed ? 0x7ff : 0xa5b));
    for (char32_t lead = 0xf0; lead < 0xf5; ++lead)
        characters.push_back(lead == 0xf0 ? 0x1f600 : (lead - 0xf0) << 18 | 0xabcd);
    for (char32_t cp :
         {0xfffdU, 0x2028U, 0x2029U, 0xfeffU, 0x10ffffU, 0x4e2dU, 0x61cU, 0x200fU, 0x202eU, 0x2066U}) {
        characters.push_back(cp);
    }
    for (char32_t cp : characters) {
        std::string piece;
        encode(piece, cp);
        pieces.push_back(piece);
    }
    for (const char* piece :
         {"\"\"", "\\\\", "\\\"", "\"\\", "\\u0041", "\xe4\xb8", "\xf0\x9f\x98", "\xc2\x9b[31m"})
        pieces.emplace_back(piece);
    return pieces;
}

// The pieces laid into the slots' texts one after another, as many to a
// text as fit before its NUL; every third slot left empty.
inline void fill(jd::table& slots, const std::vector<std::string>& pieces) {
    std::size_t next = 0;
    for (int k = 0; k < slot_count && next < pieces.size(); ++k) {
        if (k % 3 == 2)
            continue;
        slots[k].id = k + 1;
        for (const text_field& field : text_fields) {
            std::string text;
            while (next < pieces.size() && text.size() + pieces[next].size() < field.width)
                text += pieces[next++];
            std::memcpy(bytes_of(slots[k], field), text.data(), text.size());
        }
    }
    ASSERT_EQ(next, pieces.size()) << "the pieces do not fit into the table";
}
