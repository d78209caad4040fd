// The five subcommands, each a table of its options bound to a run; the
// argument library's options are made from the tables in command_line.cpp.
#pragma once

#include <stdexcept>

#include "companion/cli/option_table.h"

namespace jd {

// A value that the program's own check of an option refused: what() is the
// message. Thrown while the command line is parsed, and said as a usage error.
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bound_subcommand check_command();
bound_subcommand export_command();
bound_subcommand import_command();
bound_subcommand show_command();
bound_subcommand report_command();

}  // namespace jd
