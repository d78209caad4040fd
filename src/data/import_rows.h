// The rows of an import, read from CSV or JSON, checked against the
// register's rules and placed into a table: every problem is found, and a
// table comes out only when there is none.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/common.h"

namespace jd {

enum class input_format { csv, json };

struct import_request {
    std::string_view input;  // the whole input, UTF-8
    input_format format;     // how to read it
    std::string source;      // how messages name the input
    const table* base;       // the target's table to merge into, or null for an empty one
    bool cut;                // cut texts that are too long instead of refusing them
};

struct import_outcome {
    std::vector<std::string> problems;  // each naming where; any refuses the whole input
    std::vector<std::string> warnings;  // texts cut under --cut
    table slots{};                      // the new table, when there are no problems
    int placed = 0;                     // resumes taken from the input
};

import_outcome import_rows(const import_request& request);

// The lowest non-empty slot holding the id, or -1.
int find_slot_in(const table& slots, std::int32_t id);

}  // namespace jd
