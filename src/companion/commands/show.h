// show's card of a resume, for import's --dry-run too.
#pragma once

#include <string>

#include "record/结构体.h"

namespace jd {

// "位置 N, 编号 M" and the texts, one a line, as show prints them.
void append_resume_card(std::string& out, int slot_index, const struct person& resume);

}  // namespace jd
