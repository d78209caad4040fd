// Where the rows an import keeps go in the target: a function of the
// target's table and the rows alone, so that it is done again, under the
// lock, on the target as it is at the write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/data_table.h"

namespace jd {

// A line the import has for the user, without the program's name.
struct import_message {
    enum class kind {
        warning,  // the input is taken all the same
        problem,  // the input is refused; each is counted
        verdict,  // what becomes of the whole input
    };
    kind what = kind::problem;
    std::string text;
};
using import_messages = std::vector<import_message>;

// "LOCATION: COLUMN: TEXT" (no column: "LOCATION: TEXT"), made safe for a terminal.
import_message message_at(import_message::kind what, std::string_view location, std::string_view column,
                          std::string_view text);

// The texts of the problems that the target's resumes make.
std::string id_in_target(std::int32_t id, int slot_index);
std::string slot_taken_in_target(int slot_index);
std::string too_few_free_slots(std::size_t unplaced, std::size_t free);

// "输入有 N 处问题，什么都没有写入".
import_message refusal(std::size_t problems);

// A row to place: the whole new record (each text followed by zeros, a
// zero pad byte), the slot it names, if any, and where it is in the input.
struct kept_row {
    struct person record {};
    std::optional<int> slot;
    std::string location;  // "in.csv:3", "in.json[2]"
};

// How messages name the input as a whole and the id and slot columns.
struct row_names {
    std::string source;
    std::string_view id;
    std::string_view slot;
};

// The base, with each row in the slot it names, then the others in the
// empty slots in slot order, into out. The rows' ids differ, and so do the
// slots they name. What stands in the way (an id or a named slot that the
// base holds, more rows than empty slots) is returned as problems, in the
// rows' order; out is then not to be used.
import_messages place_rows(const table& base, const std::vector<kept_row>& rows, const row_names& names,
                           table& out);

}  // namespace jd
