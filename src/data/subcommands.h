// Each subcommand adds itself to the program's command line; when it is the
// one given, it runs and leaves its exit status in status.
#pragma once

#include <CLI/CLI.hpp>

namespace jd {

void add_check(CLI::App& app, int& status);
void add_export(CLI::App& app, int& status);
void add_show(CLI::App& app, int& status);
void add_import(CLI::App& app, int& status);
void add_report(CLI::App& app, int& status);

}  // namespace jd
