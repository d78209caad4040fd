// What check notes of a register's kept files: each kept for an id the
// register no longer has, or for another person than the one its id names
// now (the resume deleted, the id typed again for someone else). check
// --tidy moves them into 旧/.
#pragma once

#include <string>
#include <vector>

#include "companion/data_table.h"
#include "companion/kept/kept_listing.h"

namespace jd {

struct kept_note {
    kept_item item;
    std::string text;  // the note, naming the file, whom it was kept for and what the id is now
};

std::vector<kept_note> kept_notes(const kept_place& place, const table& slots);

}  // namespace jd
