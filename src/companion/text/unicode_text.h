// A stored text as the forms that hold only Unicode hold it: JSON, and a
// workbook's cells.
#pragma once

#include <string>

#include "record/text_fields.h"
#include "record/结构体.h"

namespace jd {

// A text as a format that holds only Unicode holds it (JSON, a workbook's
// cells), with a warning naming the slot and the field where it had to
// change: a character cut short at the very end, as the register's byte cut
// leaves it, is dropped, so that an import takes the whole characters back;
// any other ill-formed sequence becomes U+FFFD.
std::string unicode_text(int slot_index, const struct person& record, const text_field& field);

}  // namespace jd
