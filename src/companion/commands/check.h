// What check finds in a data file, for the subcommand and for the tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/data_table.h"
#include "record/datafile.h"

namespace jd {

struct finding {
    enum kind {
        // Problems: the file is not a register's, or the register misreads it.
        size,
        shared_id,
        hidden_bytes,
        no_nul,
        not_utf8,
        // Notes: what the register reads as it is, but a clerk would want to know.
        uncounted,           // how many resumes a statistic leaves out, and why
        near_category,       // a category's name but for blanks or letter case
        cut_category,        // a category's name too long for its field, as the field cut it
        cut_character,       // the last character cut by the register
        leftovers,           // an older text's bytes after a text's end
        same_person,         // one phone number or e-mail address under two ids
        control_characters,  // what a terminal would act on rather than show
        kept_for_none,       // a kept document whose id the register no longer has, or has for another
    } what;
    std::string text;  // the line check shows, without the file's name and the note's mark
};

struct findings {
    std::vector<finding> problems;  // in the order of the file
    std::vector<finding> notes;     // each statistic's, then the slots' in slot order, then the pairs'
    std::size_t texts = 0;          // the texts of the resumes
    std::size_t broken = 0;         // of them, those without their end or not UTF-8
};

// Not a register's at all: the size is wrong and most texts do not decode.
inline bool is_foreign(const data_file& data, const findings& found) {
    return data.length != image_bytes && found.broken * 2 > found.texts;
}

findings findings_of(const data_file& data);

}  // namespace jd
