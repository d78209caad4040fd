// export writes its JSON by hand, for speed; these tests hold it to what
// nlohmann's dump(2) writes for the same resumes, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/export.h"
#include "data/formats.h"

namespace {

// The document as export wrote it with the library: each text made UTF-8,
// shown as on a terminal where asked, then dumped.
std::string dumped(const jd::table& slots, bool terminal) {
    nlohmann::ordered_json resumes = nlohmann::ordered_json::array();
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        nlohmann::ordered_json resume;
        resume[jd::slot_key] = k + 1;
        resume[jd::id_key] = slots[k].id;
        for (const text_field& field : text_fields) {
            std::string text = jd::as_utf8(text_of(slots[k], field));
            resume[field.key] = terminal ? jd::shown(text) : text;
        }
        resumes.push_back(resume);
    }
    return resumes.dump(2) + "\n";
}

void encode(std::string& out, char32_t cp) {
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
// U+FFFD, the line and paragraph separators, the last code point, a C1
// control, and characters cut at the end.
std::vector<std::string> hostile_pieces() {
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
    for (char32_t cp : {0xfffdU, 0x2028U, 0x2029U, 0xfeffU, 0x10ffffU, 0x4e2dU}) {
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
void fill(jd::table& slots, const std::vector<std::string>& pieces) {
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

TEST(export_json_test, hostile_texts_come_out_as_the_library_dumps_them) {
    static jd::table slots;
    fill(slots, hostile_pieces());
    // Ids at their limits, and texts filling their width with no NUL.
    slots[0].id = INT32_MIN;
    slots[1].id = INT32_MAX;
    slots[3].id = -1;
    std::memset(slots[4].name, '"', sizeof slots[4].name);
    std::memset(slots[4].tip, '\x1f', sizeof slots[4].tip);
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "to a terminal" : "to a file");
        testing::internal::CaptureStderr();  // the warnings of the texts that are not UTF-8
        std::string written = jd::json_of(slots, terminal);
        std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, dumped(slots, terminal));
        EXPECT_NE(warnings.find("jianli-data: 位置 1, 编号 -2147483648, "), std::string::npos);
    }
}

TEST(export_json_test, registers_of_none_and_of_one_resume) {
    static jd::table slots;
    EXPECT_EQ(jd::json_of(slots, false), "[]\n");
    EXPECT_EQ(jd::json_of(slots, false), dumped(slots, false));
    slots[199].id = 7;
    EXPECT_EQ(jd::json_of(slots, false), dumped(slots, false));
}

}  // namespace
