/*
 * Builds the rows that subcommand tables are made of, and answers questions about them. A row
 * keeps only a pointer to the caller's variable, so that variable must outlive it. No kind is
 * stored: the predicates work it out from the pointer's type, the names and the words.
 */
#include "companion/cli/option_table.h"

#include "companion/cli/subcommands.h"
#include "companion/limits.h"
#include "companion/messages.h"

namespace jd {

bool is_switch(const option_row& row) { return std::holds_alternative<bool*>(row.into); }

// The names must not be empty: front() of an empty string is undefined.
bool is_argument(const option_row& row) { return row.names.front() != '-'; }

bool takes_files(const option_row& row) {
    // "文件" ends the name of every value that is a file: "文件", "输出文件".
    constexpr std::string_view file = "文件";
    const std::string& value = row.value;
    // The size test comes first because "N" would make 1 - 6 wrap round and compare() throw;
    // "输出文件", 12 bytes, is compared from byte 6.
    return !is_switch(row) && row.words.empty() && value.size() >= file.size() &&
           value.compare(value.size() - file.size(), file.size(), file) == 0;
}

std::string value_shown(const option_row& row) {
    return row.words.empty() ? row.value : either_of(row.words);
}

option_row switch_row(std::string names, std::string help, bool& into, std::string manual) {
    return {std::move(names), "", std::move(help), &into, {}, std::move(manual)};
}

option_row choice_row(std::string names, std::vector<std::string> words, std::string help, std::string& into,
                      std::string manual) {
    return {std::move(names), "", std::move(help), &into, std::move(words), std::move(manual)};
}

option_row number_row(std::string names, std::string help, std::optional<std::int32_t>& into,
                      std::string manual) {
    return {std::move(names), "N", std::move(help), &into, {}, std::move(manual)};
}

// A second call replaces the first exclusion.
option_row excluding(option_row row, std::string other) {
    row.excludes = std::move(other);
    return row;
}

option_row needing(option_row row, std::string other) {
    row.needs = std::move(other);
    return row;
}

option_row data_files_row(std::vector<std::string>& into) {
    return argument_row(
        "文件",
        "数据文件，可以给几个（默认为当前目录下的 {data_file}）；给一个文件夹就是它里面的 {data_file}", into);
}

const std::vector<subcommand>& subcommands() {
    // Holds only function pointers, so no table is built until make is called.
    static const std::vector<subcommand> all = {
        {"check", check_command}, {"export", export_command}, {"import", import_command},
        {"show", show_command},   {"report", report_command},
    };
    return all;
}

}  // namespace jd
