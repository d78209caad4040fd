// The data file an import writes into: whether it may be used as the
// options ask, what it holds when resumes are merged into it, and the write.
#pragma once

#include "data/common.h"
#include "data/import.h"

namespace jd {

// What the target holds now, when it is to be merged into; false, with the
// reason said, when it cannot be used as the options ask.
bool read_target(const import_options& options, data_file& target, bool& exists);

// Writes the new table over the target; the exit status, with what was done
// said on standard error.
int write_target(const import_options& options, const table& slots, int placed);

}  // namespace jd
