// Which resumes show and report take: every non-empty slot, those with one
// id, or those with a text containing a word (or an id spelled as it).
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "结构体.h"

namespace jd {

class selection {
public:
    // Adds --id and --grep; exclusive, when the two may not be given together.
    void add_to(CLI::App& sub, bool exclusive);
    bool everything() const { return !id && !grep; }
    std::vector<int> slots_of(const table& slots) const;  // slot indexes, in slot order

    // The chosen slot indexes; when there is none, says so and yields false.
    bool choose(const table& slots, std::vector<int>& chosen) const;

private:
    std::optional<std::int32_t> id;   // --id
    std::optional<std::string> grep;  // --grep
};

}  // namespace jd
