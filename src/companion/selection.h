// Which resumes show and report take: every non-empty slot, those with one
// id, those with a text containing a word (or an id spelled as it), or,
// given both, those with the id and the word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/cli/option_table.h"
#include "companion/data_table.h"
#include "companion/registers.h"
#include "record/结构体.h"

namespace jd {

class selection {
public:
    // The rows of --id, --grep and -i (--grep ignoring case), bound to this selection.
    std::vector<option_row> rows();
    bool everything() const { return !id && !grep; }
    std::vector<int> slots_of(const table& slots) const;  // slot indexes, in slot order

    // The chosen resumes of every register, in the order of the files, then
    // of the slots; when a selection matches nothing, or the registers are
    // empty and that is not fine, says so and yields false.
    bool choose(const registers& from, std::vector<resume_at>& chosen,
                bool empty_register_is_fine = false) const;

private:
    bool matches_grep(const struct person& resume) const;

    std::optional<std::int32_t> id;   // --id
    std::optional<std::string> grep;  // --grep
    bool ignore_case = false;         // -i
};

}  // namespace jd
