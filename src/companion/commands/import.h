// The import subcommand, callable in process for the tests.
#pragma once

#include "companion/import/import_options.h"

namespace jd {

// Runs the import; the exit status.
int import_file(const import_options& options);

}  // namespace jd
