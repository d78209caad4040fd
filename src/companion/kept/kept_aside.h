// Kept files set aside, never deleted: into 旧/ in the kept folder, their
// texts into 旧/文字/, a name there never overwritten.
#pragma once

#include <string>

#include "companion/kept/kept_listing.h"

namespace jd {

struct old_place {
    closing_fd top;    // 旧/
    closing_fd texts;  // 旧/文字/
};

// 旧/ and 旧/文字/ of the kept place, made when make is set; refused, with
// why said in full, when one is a link or no folder.
folder_found open_old_place(const kept_place& place, bool make, old_place& out, std::string& why);

// Moves the item's document and text into the old place, a taken name
// getting the next clash number; false, with why said, when a move fails
// (what was moved stays moved).
bool move_aside(const kept_place& place, const old_place& old, const kept_item& item, std::string& why);

}  // namespace jd
