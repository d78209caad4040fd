/*
 * Builds the table an import would write, from a base table and the rows kept for it. A first pass
 * compares each row with the base and gathers the problems; only when there are none is the output
 * filled, so a refused import leaves it untouched. The message helpers number slots from 1, while
 * the code counts from 0.
 */
#include "companion/import/placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "companion/text/utf8_text.h"
#include "record/slot_counts.h"

namespace jd {

import_message message_at(import_message::kind what, std::string_view location, std::string_view column,
                          std::string_view text) {
    std::string line(location);
    line.append(": ");
    if (!column.empty())
        line.append(column).append(": ");
    line.append(text);
    return {what, shown(line)};
}

std::string id_in_target(std::int32_t id, int slot_index) {
    return fmt::format("编号 {} 已在目标文件的位置 {}", id, slot_index + 1);
}

std::string slot_taken_in_target(int slot_index) {
    return fmt::format("目标文件的位置 {} 已有简历", slot_index + 1);
}

std::string too_few_free_slots(std::size_t unplaced, std::size_t free) {
    return fmt::format("有 {} 份简历要放进空位，但只有 {} 个空位", unplaced, free);
}

import_message refusal(std::size_t problems) {
    return {import_message::kind::verdict, fmt::format("输入有 {} 处问题，什么都没有写入", problems)};
}

// Rows are compared with the base alone, so two rows naming the same slot must be ruled out before
// the call.
import_messages place_rows(const table& base, const std::vector<kept_row>& rows, const row_names& names,
                           table& out) {
    import_messages problems;
    auto free = static_cast<std::size_t>(free_slots(base));
    std::size_t unplaced = 0;
    const id_index ids(base);
    for (const kept_row& row : rows) {
        if (int held = ids.slot_of(row.record.id); held >= 0)
            problems.push_back(message_at(import_message::kind::problem, row.location, names.id,
                                          id_in_target(row.record.id, held)));
        if (!row.slot)
            ++unplaced;
        else if (!is_empty(base[*row.slot]))
            problems.push_back(message_at(import_message::kind::problem, row.location, names.slot,
                                          slot_taken_in_target(*row.slot)));
        else
            --free;
    }
    // With 5 free slots and 2 rows naming free ones, 3 remain, so a fourth unplaced row is a
    // problem of the whole input.
    if (unplaced > free)
        problems.push_back(
            message_at(import_message::kind::problem, names.source, "", too_few_free_slots(unplaced, free)));
    if (!problems.empty())
        return problems;
    std::memcpy(static_cast<void*>(out), base, sizeof out);
    // Named slots are filled first, so that no unplaced row takes one.
    for (const kept_row& row : rows)
        if (row.slot)
            out[*row.slot] = row.record;
    int next = 0;
    for (const kept_row& row : rows) {
        if (row.slot)
            continue;
        // Needs no bound, as the count above ensured enough empty slots.
        while (!is_empty(out[next]))
            ++next;
        out[next] = row.record;
    }
    return problems;
}

}  // namespace jd
