// export's workbook: the resumes of a table as an .xlsx file that
// spreadsheets open with every text kept as text.
#pragma once

#include <optional>
#include <string>

#include "companion/data_table.h"

namespace jd {

// The workbook's bytes, with a warning on standard error for each text that
// is not whole UTF-8; nothing, with the reason said, when it cannot be made.
std::optional<std::string> xlsx_workbook(const table& slots);

}  // namespace jd
