// Writes the manual page of jianli-data from its template,
// man/jianli-data.1.in: each line ".\" generated: WHAT" becomes the synopsis,
// a subcommand's options or the exit statuses, made from the program's own
// command line, and each {name} of a fact in the prose its value (the
// prose is the template's own). The page goes to standard output. The
// committed man/jianli-data.1 is what this writes, so that `man -l` reads it
// without a build: the test "manual.generated" fails when it is not, and
// `cmake --build build --target update-manual` rewrites it.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "companion/cli/option_table.h"
#include "companion/cli/subcommands.h"
#include "companion/documents/field_finder.h"
#include "companion/exit_status.h"
#include "companion/messages.h"

namespace {

constexpr std::string_view mark = ".\\\" generated: ";

// Text as roff sets it: a minus is "\-" (a bare "-" may be a hyphen).
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The text with a line break after a comma, a semicolon, a full stop, an
// enumeration comma or a closing bracket wherever a line of prose has grown long: roff breaks output lines
// only at spaces, which Chinese has none of, and a line break is one.
std::string broken(const std::string& text) {
    constexpr std::size_t long_line = 24;
    std::string out;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (out.size() - line_start > long_line && text.compare(at, 3, "（") == 0 && out[line_start] != '.') {
            out += '\n';
            line_start = out.size();
        }
        out += text[at];
        if (text[at] == '\n')
            line_start = out.size();
        bool roff_request = out.size() > line_start && out[line_start] == '.';
        for (std::string_view stop : {"，", "；", "。", "、", "）"})
            if (!roff_request && out.size() - line_start > long_line && at + 1 < text.size() &&
                std::min(text.find('\n', at), text.size()) - at > long_line / 2 &&
                out.size() >= stop.size() && out.compare(out.size() - stop.size(), stop.size(), stop) == 0) {
                out += '\n';
                line_start = out.size();
                if (text[at + 1] == '.' || text[at + 1] == '\'')
                    out += "\\&";  // not a request
            }
    }
    return out;
}

std::vector<std::string> names_of(const jd::option_row& row) {
    std::vector<std::string> names;
    std::string_view all = row.names;
    for (std::size_t at = 0; at <= all.size();) {
        std::size_t comma = std::min(all.find(',', at), all.size());
        names.emplace_back(all.substr(at, comma - at));
        at = comma + 1;
    }
    return names;
}

// A row in the synopsis, closed by the brackets given: "[--cut]", "[--into 文件]".
std::string synopsis_item(const jd::option_row& row, const std::string& closing) {
    std::string name = roff(names_of(row).front());
    std::string closed = closing.empty() ? "" : " " + closing;
    if (is_argument(row)) {
        // An argument that takes several values: "文件 ...".
        bool several = std::holds_alternative<std::vector<std::string>*>(row.into);
        std::string shown = several ? "\"" + row.names + " ...\"" : row.names;
        return row.required ? ".I " + shown + "\n" : ".RI [ " + shown + closed + "\n";
    }
    if (is_switch(row))
        return ".RB [ " + name + closed + "\n";
    if (!row.words.empty())
        return ".RB [ " + name + " \" " + jd::joined(row.words, "|") + closing + "\"\n";
    return ".RB [ " + name + "\n.IR " + row.value + closed + "\n";
}

// "jianli-data import [--format csv|json|xlsx] … 输入": options that exclude
// the next one share its brackets, one that needs the one before stands in its.
std::string synopsis_of(std::string_view name, const jd::subcommand_table& table) {
    std::string out = ".B jianli\\-data " + std::string(name) + "\n";
    const std::vector<jd::option_row>& rows = table.options;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const jd::option_row* next = n + 1 < rows.size() ? &rows[n + 1] : nullptr;
        if (next && rows[n].excludes == names_of(*next).back() && is_switch(rows[n]) && is_switch(*next)) {
            out += ".RB [ " + roff(rows[n].names) + " | " + roff(next->names) + " ]\n";
            ++n;
        } else if (next && next->needs == names_of(rows[n]).back()) {
            out += synopsis_item(rows[n], "");
            out += synopsis_item(*next, "]]");
            ++n;
        } else {
            out += synopsis_item(rows[n], "]");
        }
    }
    return out + ".br\n";
}

std::string synopsis() {
    std::string out;
    for (const jd::subcommand& sub : jd::subcommands())
        out += synopsis_of(sub.name, sub.make().table);
    return out + ".B jianli\\-data\n.RB [ \\-\\-help | \\-\\-version ]\n";
}

// The tag of an option's paragraph: its names, and its value or its words.
std::string tag_of(const jd::option_row& row) {
    std::string shown;
    for (const std::string& name : names_of(row))
        shown += (shown.empty() ? "" : "\\fR, \\fB") + roff(name);
    if (is_switch(row))
        return ".B " + shown;
    if (!row.words.empty())
        return ".B \"" + shown + " " + jd::joined(row.words, "|") + "\"";
    return ".BI \"" + shown + " \" " + row.value;
}

std::string options_of(std::string_view name) {
    for (const jd::subcommand& sub : jd::subcommands()) {
        if (sub.name != name)
            continue;
        std::string out = ".RS\n";
        for (const jd::option_row& row : sub.make().table.options)
            if (!is_argument(row))
                out += ".TP\n" + tag_of(row) + "\n" +
                       broken(jd::with_facts(row.manual.empty() ? roff(row.help) : row.manual)) + "\n";
        return out + ".RE\n";
    }
    std::cerr << "jianli-data-manual: no subcommand " << name << "\n";
    return "";
}

std::string exit_statuses() {
    std::string out;
    for (int status : {jd::done, jd::problems_found, jd::trouble}) {
        out += fmt::format(".TP\n.B {}\n", status);
        std::vector<std::string> meanings;
        for (const jd::exit_meaning& each : jd::exit_meanings)
            if (each.status == status)
                meanings.push_back(std::string(each.subcommand) + "：" + std::string(each.meaning));
        out += broken(jd::with_facts(jd::joined(meanings, "；\n"))) + "。\n";
    }
    out += ".PP\n";
    for (const jd::exit_meaning& each : jd::exit_meanings)
        if (each.status == jd::exit_note)
            out += broken(std::string(each.subcommand) + "：" + std::string(each.meaning)) + "\n";
    return out;
}

// The labels documents give each field, from the field table, and the
// labels and headings that give none.
std::string document_labels() {
    std::string out = ".RS\n";
    for (const text_field& field : text_fields) {
        std::vector<std::string> words{std::string(field.label)};
        for (std::string_view word : field.labels)
            words.emplace_back(word);
        out += ".TP\n.B " + std::string(field.label) + "\n" + broken(roff(jd::joined(words, "、"))) + "\n";
    }
    std::vector<std::string> unimported;
    for (std::string_view word : jd::unimported_labels())
        unimported.emplace_back(word);
    std::vector<std::string> headings;
    for (std::string_view word : jd::section_headings())
        headings.emplace_back(word);
    out +=
        ".RE\n.PP\n不导入、只结束前面那一项的标签：\n" + broken(roff(jd::joined(unimported, "、"))) + "。\n";
    std::vector<std::string> titles;
    for (std::string_view word : jd::title_word_list())
        titles.emplace_back(word);
    out +=
        ".PP\n单独一行时开始一段的标题\n（另有上面技能特长的各个标签、工作经验、工作經驗、\nEducation "
        "和联系方式）；紧急联系人、证明人这类标题下的内容是别人的，不导入：\n" +
        broken(roff(jd::joined(headings, "、"))) + "。\n";
    out += ".PP\n文档第一行是这些词时不当作姓名：\n" + broken(roff(jd::joined(titles, "、"))) + "。\n";
    return out;
}

std::string generated(std::string_view what) {
    if (what == "document labels")
        return document_labels();
    if (what == "synopsis")
        return synopsis();
    if (what == "exit statuses")
        return exit_statuses();
    if (what.rfind("options ", 0) == 0)
        return options_of(what.substr(8));
    std::cerr << "jianli-data-manual: nothing is generated as " << what << "\n";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: jianli-data-manual man/jianli-data.1.in\n";
        return 2;
    }
    std::ifstream page(argv[1]);
    std::string line;
    while (std::getline(page, line))
        std::cout << (line.rfind(mark, 0) == 0 ? generated(std::string_view(line).substr(mark.size()))
                                               : jd::with_facts(line) + "\n");
    return page.eof() && std::cout.flush() ? 0 : 1;
}
