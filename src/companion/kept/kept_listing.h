// What a kept folder holds: each kept document with its text in 文字/, by
// the name they share but for the extension, and the id they begin with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/kept/kept_place.h"
#include "record/结构体.h"

namespace jd {

struct kept_item {
    std::string document;  // its name in the kept folder; empty for a text without its document
    std::string text;      // its text's name in 文字/; empty when there is none
    std::optional<std::int32_t> id;
};

// The regular files of the open folder, hidden ones and the save's
// temporary files aside, in the order of their names; or, with
// regular_only false, whatever is there but folders, for a reader that
// says what it cannot read.
std::vector<std::string> kept_files_in(int folder, bool regular_only = true);

// Every kept document and text of the place, in the order of their names.
std::vector<kept_item> kept_items(const kept_place& place);

// Whether a kept text's first line names this resume: its id, name and
// phone as the text was kept for them.
bool names_resume(std::string_view header, const struct person& resume);

}  // namespace jd
