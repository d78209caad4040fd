// Writes the bash completion of jianli-data from the program's own command
// line: its subcommands, each one's options, the words an option takes and
// where a file goes. Run by the build; the completion is installed, this
// program is not.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "companion/cli/command_line.h"
#include "companion/cli/subcommands.h"
#include "companion/messages.h"

namespace {

// The library keeps names without their dashes, so they are put back here, short names before long
// ones. A purely positional option has neither kind and gives an empty list.
std::vector<std::string> names_of(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames())
        names.push_back("-" + name);
    for (const std::string& name : option.get_lnames())
        names.push_back("--" + name);
    return names;
}

// The case arm that completes the value of each option that takes one: one
// of its words, a file, or nothing.
std::string value_arms(const std::string& sub_name, CLI::App& sub, const jd::subcommand_table& table) {
    // Each arm matches the subcommand and the previous word as one quoted string, with one pattern
    // for each name of the option joined by " | ", and ends in return so that the option and file
    // completion further down is not reached.
    std::string arms;
    for (const jd::option_row& row : table.options) {
        // An argument has no name to stand before it, and the word after a switch is not its
        // value, so neither gets an arm.
        if (is_argument(row) || is_switch(row))
            continue;
        std::vector<std::string> patterns;
        // The last of the row's comma-separated names is enough to look the option up: "-o,--out"
        // gives "--out". Without a comma rfind returns npos, and npos + 1 wraps to 0, which keeps
        // the whole string.
        for (std::string name : names_of(*sub.get_option(row.names.substr(row.names.rfind(',') + 1))))
            patterns.push_back("'" + sub_name + " " + name.append("'"));  // "$sub $prev"
        arms += "    " + jd::joined(patterns, " | ") + ")\n        ";
        arms += !row.words.empty() ? "_jianli_data_words '" + jd::joined(row.words, " ") + "'"
                : takes_files(row) ? std::string("_jianli_data_files")
                                   : std::string("COMPREPLY=()");
        arms += "\n        return\n        ;;\n";
    }
    return arms;
}

std::string option_list(CLI::App& app) {
    std::vector<std::string> names;
    for (CLI::Option* option : app.get_options())
        if (!option->get_positional() && !option->get_group().empty())
            for (const std::string& name : names_of(*option))
                names.push_back(name);
    return jd::joined(names, " ");
}

std::string script(CLI::App& app) {
    std::vector<std::string> sub_names;
    std::string option_arms;
    std::string value_case;
    for (const jd::subcommand& named : jd::subcommands()) {
        // The lookup throws for a name the app does not hold, so app must have been built with
        // every subcommand.
        CLI::App& sub = *app.get_subcommand(std::string(named.name));
        sub_names.push_back(sub.get_name());
        option_arms += "    " + sub.get_name() + ") options='" + option_list(sub) + "' ;;\n";
        value_case += value_arms(sub.get_name(), sub, named.make().table);
    }
    std::string subs = jd::joined(sub_names, " ");
    std::string subs_pattern = jd::joined(sub_names, "|");
    // In the script, the value case runs before the option case because its arms return. For
    // "import --format = cs" the current word is number 4 and the one before it is "=", so prev is
    // taken from word 2, "--format". The loop stops short of the current word, so a subcommand
    // still being typed is completed from the list of subcommands.
    return "# bash completion for jianli-data: its subcommands, their options, the words\n"
           "# an option takes, and files. Written by the build from the program's\n"
           "# command line; edit that, not this.\n"
           "\n"
           "_jianli_data_words() {\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
           "}\n"
           "\n"
           "_jianli_data_files() {\n"
           "    compopt -o filenames 2> /dev/null\n"
           "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
           "}\n"
           "\n"
           "_jianli_data() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev='' sub='' options i\n"
           "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    # --format=x is three words to bash: --format, = and x.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=''\n"
           "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    fi\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case ${COMP_WORDS[i]} in\n"
           "        " +
           subs_pattern +
           ")\n"
           "            sub=${COMP_WORDS[i]}\n"
           "            break\n"
           "            ;;\n"
           "        esac\n"
           "    done\n"
           "    case \"$sub $prev\" in\n" +
           value_case +
           "    esac\n"
           "    case $sub in\n" +
           option_arms + "    *) options='" + option_list(app) +
           "' ;;\n"
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        _jianli_data_words \"$options\"\n"
           "    elif [[ -z $sub ]]; then\n"
           "        _jianli_data_words '" +
           subs +
           "'\n"
           "    else\n"
           "        _jianli_data_files\n"
           "    fi\n"
           "}\n"
           "\n"
           "complete -F _jianli_data jianli-data\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Only the subcommands' callbacks write this, and nothing is parsed here, so it stays 0. They
    // hold a reference to it, so it is declared before the app and outlives it.
    int status = 0;
    // The program's name alone: the command line with every subcommand.
    std::unique_ptr<CLI::App> app = jd::command_line(argc > 0 ? 1 : 0, argv, status);
    std::cout << script(*app);
    // The flush brings out a failed write, such as on a full disk, while it can still change the
    // exit status.
    return std::cout.flush() ? 0 : 1;
}
