// Each subcommand adds itself to the program's command line; when it is the
// one given, it runs and leaves its exit status in status.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace jd {

// The data file argument that check, export, show and report share.
inline void add_file_argument(CLI::App& sub, std::string& file) {
    sub.add_option("文件", file, "数据文件（默认为当前目录下的 简历txt）")->type_name("");
}

// The words as a choice is said: "csv 或 json", "csv、json 或 xlsx".
inline std::string either_of(const std::vector<std::string>& words) {
    std::string listed;
    for (std::size_t n = 0; n < words.size(); ++n)
        listed += (n == 0 ? "" : n + 1 == words.size() ? " 或 " : "、") + words[n];
    return listed;
}

// An option that takes one of a few words, listed so in the help.
inline CLI::Option* add_choice(CLI::App& sub, const std::string& name, std::string& value,
                               const std::string& help, const std::vector<std::string>& words) {
    return sub.add_option(name, value, help)
        ->check(CLI::IsMember(words).description(""))
        ->type_name(either_of(words));
}

void add_check(CLI::App& app, int& status);
void add_export(CLI::App& app, int& status);
void add_show(CLI::App& app, int& status);
void add_import(CLI::App& app, int& status);
void add_report(CLI::App& app, int& status);

}  // namespace jd
