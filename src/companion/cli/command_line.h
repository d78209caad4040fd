// jianli-data's command line, defined once: the program, its subcommands
// and their options, for a run, for the help and for the completion that
// the build writes from it; and the argument library's errors said as the
// program says things.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

namespace jd {

// The program's command line for these arguments; a subcommand given leaves
// its exit status in status. Building a subcommand's options costs more than
// a short run of it, so when the first argument names one, only that one is
// built, and none for the version alone; otherwise all are, for the help and
// for the message that lists them.
std::unique_ptr<CLI::App> command_line(int argc, const char* const* argv, int& status);

// What the parse of these arguments failed on, in the program's words. The
// library's messages are English and do not name the option, so it is found
// from the error's type and what the parse took in.
std::string usage_message(const CLI::ParseError& error, const CLI::App& app, int argc,
                          const char* const* argv);

}  // namespace jd
