// The command line as data: each subcommand is a table of its options, each
// option one row with its names, its value, its help and where its value
// goes. The argument library's options, the help, the bash completion and
// the manual's synopsis and option lists are all made from these rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace jd {

// Where an option's value goes: a switch's into a bool, a number into an
// optional number, a file or a word into a string (an optional one where
// "not given" differs from empty), several values into a list.
using option_target = std::variant<bool*, std::string*, std::optional<std::string>*,
                                   std::optional<std::int32_t>*, std::vector<std::string>*>;

struct option_row {
    std::string names;  // "-o,--output"; an argument's name has no dash: "文件"
    std::string value;  // the value's name in the help ("N", "文件"); empty for a switch
    std::string help;   // one line of the help
    option_target into;
    std::vector<std::string> words = {};  // the words it takes, if only some are taken
    std::string manual = {};              // the manual's text (roff) where it says more than the help
    std::string excludes = {};            // the option of the same subcommand it cannot be given with
    std::string needs = {};               // the option it is given only with
    bool required = false;                // an argument that must be given
};

bool is_switch(const option_row& row);
bool is_argument(const option_row& row);
bool takes_files(const option_row& row);  // its value is a file's name: the completion offers files
// The value as the help names it: the words as a choice is said, or its name.
std::string value_shown(const option_row& row);

// A switch, an option with a value, one with a value from a few words, a
// number (decimal digits with an optional sign and blanks around them, in
// 32 bits, as the register reads an id), and an argument; each with the
// manual's text where it says more than the help.
option_row switch_row(std::string names, std::string help, bool& into, std::string manual = "");
option_row choice_row(std::string names, std::vector<std::string> words, std::string help, std::string& into,
                      std::string manual = "");
option_row number_row(std::string names, std::string help, std::optional<std::int32_t>& into,
                      std::string manual = "");

template <typename Value>
option_row value_row(std::string names, std::string value, std::string help, Value& into,
                     std::string manual = "") {
    return {std::move(names), std::move(value), std::move(help), &into, {}, std::move(manual)};
}

template <typename Value>
option_row argument_row(std::string name, std::string help, Value& into, bool required = false) {
    option_row row{name, std::move(name), std::move(help), &into};
    row.required = required;
    return row;
}

// The row, given only without the other option, or only with it.
option_row excluding(option_row row, std::string other);
option_row needing(option_row row, std::string other);

// The data files argument that check, export, show and report share: one
// or more, none for 简历txt.
option_row data_files_row(std::vector<std::string>& into);

// A subcommand's table: its line in the list of subcommands, its options,
// and the prose its help ends with before the exit statuses.
struct subcommand_table {
    std::string summary;
    std::vector<option_row> options;
    std::string notes = {};
};

// A subcommand's table bound to the options of one run, and that run.
struct bound_subcommand {
    subcommand_table table;
    std::function<int()> run;
};

// Binds a subcommand's table to new options, which the run then takes.
template <typename Options>
bound_subcommand bound(subcommand_table (*table)(Options&), int (*run)(const Options&)) {
    auto options = std::make_shared<Options>();
    return {table(*options), [options, run] { return run(*options); }};
}

struct subcommand {
    std::string_view name;
    bound_subcommand (*make)();
};

// Every subcommand, in the order the help lists them.
const std::vector<subcommand>& subcommands();

}  // namespace jd
