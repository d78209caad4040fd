// export writes its JSON by hand, for speed; these tests hold it to what
// nlohmann's dump(2) writes for the same resumes, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "companion/commands/export.h"
#include "companion/data_table.h"
#include "companion/formats.h"
#include "companion/text/utf8_text.h"
#include "hostile_texts.h"

namespace {

// A text as JSON can hold it: a character cut short at the very end (the
// register's byte cut) left out, whatever else is ill-formed U+FFFD.
std::string unicode(std::string_view text) {
    if (!jd::is_utf8_cut_at_end(text))
        return jd::as_utf8(text);
    std::size_t lead = text.size() - 1;
    while ((static_cast<unsigned char>(text[lead]) & 0xc0) != 0xc0)
        --lead;
    return std::string(text.substr(0, lead));
}

// The document as export wrote it with the library: each text made Unicode,
// shown as on a terminal where asked, then dumped.
std::string dumped(const jd::table& slots, bool terminal) {
    nlohmann::ordered_json resumes = nlohmann::ordered_json::array();
    for (int k = 0; k < slot_count; ++k) {
        if (is_empty(slots[k]))
            continue;
        nlohmann::ordered_json resume;
        resume[jd::resume_columns[jd::slot_column].key] = k + 1;
        resume[jd::resume_columns[jd::id_column].key] = slots[k].id;
        for (const text_field& field : text_fields) {
            std::string text = unicode(text_of(slots[k], field));
            resume[field.key] = terminal ? jd::shown(text) : text;
        }
        resumes.push_back(resume);
    }
    return resumes.dump(2) + "\n";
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
