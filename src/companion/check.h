// What check finds in a data file, for the subcommand and for the tests.
#pragma once

#include <string>
#include <vector>

#include "companion/data_table.h"

namespace jd {

struct finding {
    enum kind { size, shared_id, hidden_bytes, no_nul, not_utf8, cut_character, leftovers } what;
    std::string text;  // the line check shows, without the file's name
};

std::vector<finding> findings_of(const data_file& data);

}  // namespace jd
