// Each subcommand adds itself to the program's command line; when it is the
// one given, it runs and leaves its exit status in status.
#pragma once

#include <CLI/CLI.hpp>

namespace jd {

// The data file argument that check, export, show and report share.
inline void add_file_argument(CLI::App& sub, std::string& file) {
    sub.add_option("FILE", file, "数据文件（默认为当前目录下的 简历txt）")->type_name("");
}

void add_check(CLI::App& app, int& status);
void add_export(CLI::App& app, int& status);
void add_show(CLI::App& app, int& status);
void add_import(CLI::App& app, int& status);
void add_report(CLI::App& app, int& status);

}  // namespace jd
