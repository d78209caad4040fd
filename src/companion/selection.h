// Which resumes show and report take: every non-empty slot, those with one
// id, those with a text containing a word (or an id spelled as it) or a
// kept text that does, or, given both, those with the id and the word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/cli/option_table.h"
#include "companion/data_table.h"
#include "companion/kept/kept_search.h"
#include "companion/registers.h"
#include "record/结构体.h"

namespace jd {

class selection {
public:
    // The rows of --id, --grep, -i (--grep ignoring case) and --items-only,
    // bound to this selection.
    std::vector<option_row> rows();
    bool everything() const { return !id && !grep; }
    std::vector<int> slots_of(const table& slots) const;  // slot indexes, in slot order

    // The chosen resumes of every register, in the order of the files, then
    // of the slots; when a selection matches nothing, or the registers are
    // empty and that is not fine, says so and yields false.
    // Where the word was found, for each chosen resume that only its kept
    // text matched, as kept_find; an empty path for the others. A caller
    // that asks not (a masked output) hears of no kept text by its name.
    bool choose(const registers& from, std::vector<resume_at>& chosen, bool empty_register_is_fine = false,
                std::vector<kept_find>* found_in_kept = nullptr) const;

private:
    bool matches_grep(const struct person& resume) const;
    bool searches_kept() const { return grep && !items_only; }

    std::optional<std::int32_t> id;   // --id
    std::optional<std::string> grep;  // --grep
    bool ignore_case = false;         // -i
    bool items_only = false;          // --items-only: the kept texts are not searched
};

}  // namespace jd
