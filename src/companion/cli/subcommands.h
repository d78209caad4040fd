// Each subcommand adds itself to the program's command line; when it is the
// one given, it runs and leaves its exit status in status.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jd {

// A value that the program's own check of an option refused: what() is the
// message. Thrown while the command line is parsed, and said as a usage error.
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// An option that takes one of a few words, listed so in the help. Any other
// value is a usage error that lists them.
CLI::Option* add_choice(CLI::App& sub, const std::string& name, std::string& value, const std::string& help,
                        const std::vector<std::string>& words);

// An option that takes a number: decimal digits with an optional sign, in
// 32 bits, blanks around them allowed as at the register's prompts; 010 is
// ten. Anything else is a usage error that names the value.
CLI::Option* add_number(CLI::App& sub, const std::string& name, std::optional<std::int32_t>& value,
                        const std::string& help);

// The words that an option added by add_choice takes; none for another.
std::vector<std::string> choices_of(CLI::Option& option);

void add_check(CLI::App& app, int& status);
void add_export(CLI::App& app, int& status);
void add_show(CLI::App& app, int& status);
void add_import(CLI::App& app, int& status);
void add_report(CLI::App& app, int& status);

}  // namespace jd
