#include "companion/cli/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "companion/cli/subcommands.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"

namespace jd {

namespace {

// The package's version, which the build passes from the project's.
constexpr const char* version = "jianli-data " JIANLI_VERSION;

// The argument library pads the help's left column by bytes; a Chinese
// character is three bytes but two columns, so this one counts columns.
class column_formatter : public CLI::Formatter {
public:
    // The facts that the help's texts name are filled in only when it is shown.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        return with_facts(CLI::Formatter::make_help(app, std::move(name), mode));
    }

    std::string make_option(const CLI::Option* option, bool is_positional) const override {
        std::string left = "  " + make_option_name(option, is_positional) + make_option_opts(option);
        std::string description = make_option_desc(option);
        std::string indent(get_column_width(), ' ');
        std::string line = description.empty()                  ? left
                           : columns(left) < get_column_width() ? padded(left, get_column_width())
                                                                : left + "\n" + indent;
        for (char c : description)
            line += c == '\n' ? "\n" + indent : std::string(1, c);
        return line + "\n";
    }
};

// The help in Chinese, like everything else the program says.
std::shared_ptr<CLI::Formatter> chinese_formatter() {
    auto formatter = std::make_shared<column_formatter>();
    formatter->label("Usage", "用法");
    formatter->label("OPTIONS", "选项");
    formatter->label("SUBCOMMAND", "子命令");
    formatter->label("Positionals", "参数");
    formatter->label("REQUIRED", "必需");
    formatter->label("Excludes", "不能同时使用");
    formatter->label("Needs", "需要");
    formatter->column_width(24);
    return formatter;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Decimal digits with an optional sign and blanks around them, in 32 bits.
std::optional<std::int32_t> decimal_of(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);  // from_chars takes a minus but no plus
    return whole_number<std::int32_t>(text);
}

// The subcommand's option from its row, its value going where the row says.
CLI::Option* add_target(CLI::App& sub, const option_row& row, bool* into) {
    return sub.add_flag(row.names, *into, row.help);
}

CLI::Option* add_target(CLI::App& sub, const option_row& row, std::string* into) {
    CLI::Option* option = sub.add_option(row.names, *into, row.help);
    if (row.words.empty())
        return option;
    std::string option_name = option->get_name();
    return option->check(CLI::Validator(
        [option_name, words = row.words](std::string& given) {
            if (std::find(words.begin(), words.end(), given) == words.end())
                throw usage_error(option_name + " 的值无效：" + given + "（可用的值：" + either_of(words) +
                                  "）");
            return std::string();
        },
        ""));
}

template <typename Value>
CLI::Option* add_target(CLI::App& sub, const option_row& row, Value* into) {
    return sub.add_option(row.names, *into, row.help);
}

CLI::Option* add_target(CLI::App& sub, const option_row& row, std::optional<std::int32_t>* into) {
    CLI::Option* option = sub.add_option(row.names, CLI::callback_t(), row.help);
    std::string option_name = option->get_name();
    return option->each([option_name, into](const std::string& given) {
        *into = decimal_of(given);
        if (!*into)
            throw usage_error(given.empty() ? option_name + " 缺少值"
                                            : "无法理解的值：" + option_name + " = " + given);
    });
}

CLI::Option* add_row(CLI::App& sub, const option_row& row) {
    CLI::Option* option = std::visit([&](auto* into) { return add_target(sub, row, into); }, row.into);
    option->type_name(is_argument(row) ? "" : value_shown(row));
    if (row.required)
        option->required();
    return option;
}

// "退出状态：0 完成，1 …，2 …。" and the subcommand's note on them.
std::string exit_footer(std::string_view name) {
    std::vector<std::string> statuses;
    std::string note;
    for (const exit_meaning& each : exit_meanings)
        if (each.subcommand == name && each.status == exit_note)
            note = each.meaning;
        else if (each.subcommand == name)
            statuses.push_back(fmt::format("{} {}", each.status, each.meaning));
    return "退出状态：" + joined(statuses, "，") + "。" + note;
}

// The subcommand, its options made from its table, its run leaving the exit status.
void add_subcommand(CLI::App& app, const subcommand& named, int& status) {
    bound_subcommand made = named.make();
    CLI::App* sub = app.add_subcommand(std::string(named.name), made.table.summary);
    std::vector<CLI::Option*> options;
    for (const option_row& row : made.table.options)
        options.push_back(add_row(*sub, row));
    // Relations after every option, since a row may name one of a later row.
    for (std::size_t n = 0; n < options.size(); ++n) {
        if (!made.table.options[n].excludes.empty())
            options[n]->excludes(sub->get_option(made.table.options[n].excludes));
        if (!made.table.options[n].needs.empty())
            options[n]->needs(sub->get_option(made.table.options[n].needs));
    }
    const std::string& notes = made.table.notes;
    sub->footer((notes.empty() ? "" : notes + "\n") + exit_footer(named.name));
    sub->callback([run = std::move(made.run), &status] { status = run(); });
    sub->group("子命令");
    sub->get_help_ptr()->group("选项");
}

void add_subcommands(CLI::App& app, int argc, const char* const* argv, int& status) {
    std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first == "--version")
        return;
    const std::vector<subcommand>& all = subcommands();
    auto named =
        std::find_if(all.begin(), all.end(), [&](const subcommand& sub) { return sub.name == first; });
    for (auto sub = all.begin(); sub != all.end(); ++sub)
        if (named == all.end() || sub == named)
            add_subcommand(app, *sub, status);
}

// The subcommands' names as a list reads in Chinese: "a、b 或 c".
std::string subcommand_list(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : const_cast<CLI::App&>(app).get_subcommands({}))
        names.push_back(sub->get_name());
    return either_of(names);
}

// When no subcommand was given: what stood in its place, if anything did.
std::string no_subcommand(const CLI::App& app) {
    std::vector<std::string> rest = app.remaining();
    std::string wanted = "需要一个子命令：" + subcommand_list(app);
    return rest.empty() ? wanted : wanted + "，而不是 " + rest.front();
}

template <typename Kind>
bool is(const CLI::ParseError& error) {
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

// The first of the options that satisfies the test, or null.
const CLI::Option* option_where(const CLI::App& app, const std::function<bool(const CLI::Option*)>& test) {
    std::vector<const CLI::Option*> found = app.get_options(test);
    return found.empty() ? nullptr : found.front();
}

// Options that exclude each other, or one that needs another, both given
// or it alone: "A 与 B 不能同时使用", "A 只能和 B 一起使用".
std::string clash(const CLI::App& given, bool excluded) {
    for (const CLI::Option* option : given.get_options()) {
        if (option->count() == 0)
            continue;
        for (const CLI::Option* other : excluded ? option->get_excludes() : option->get_needs())
            if ((other->count() > 0) == excluded)
                return option->get_name() + (excluded ? " 与 " : " 只能和 ") + other->get_name() +
                       (excluded ? " 不能同时使用" : " 一起使用");
    }
    return "";
}

// An option given more than once where once is all it takes, or one at the
// end of the command line without the value it takes.
std::string mismatch(const CLI::App& given, int argc, const char* const* argv) {
    const CLI::Option* twice = option_where(given, [](const CLI::Option* option) {
        return option->count() > 1 && option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw;
    });
    if (twice)
        return twice->get_name() + " 只能给出一次";
    std::string last = argc > 1 ? argv[argc - 1] : "";
    if (last.rfind("--", 0) == 0)
        last = last.substr(0, last.find('='));
    const CLI::Option* lacking = given.get_option_no_throw(last);
    return lacking ? lacking->get_name() + " 缺少值" : "";
}

// A switch given a value that is no yes or no ("--all=abc"): every option
// that takes a value takes it as text, so only a switch's can fail to convert.
std::string unconvertible(const CLI::App& given) {
    for (const CLI::Option* option : given.parse_order()) {
        if (option->get_items_expected_max() != 0 || option->results().empty())
            continue;
        try {
            option->as<bool>();
        } catch (const CLI::ConversionError&) {
            return "无法理解的值：" + option->get_name() + " = " + option->results().back();
        }
    }
    return "";
}

}  // namespace

std::unique_ptr<CLI::App> command_line(int argc, const char* const* argv, int& status) {
    auto app = std::make_unique<CLI::App>(
        "jianli-data：在命令行上检查（check）、导出（export）、导入（import）、显示（show）"
        "简历管理系统的数据文件 {data_file}，或写出可以打印的报告（report）",
        "jianli-data");
    app->formatter(chinese_formatter());
    app->option_defaults()->group("选项");
    app->set_help_flag("-h,--help", "显示帮助并退出");
    app->set_version_flag("--version", version, "显示版本并退出");
    app->require_subcommand(1);
    app->footer("各子命令的用法：jianli-data 子命令 --help。详见 man jianli-data。");
    add_subcommands(*app, argc, argv, status);
    return app;
}

std::string usage_message(const CLI::ParseError& error, const CLI::App& app, int argc,
                          const char* const* argv) {
    std::vector<CLI::App*> subs = app.get_subcommands();
    const CLI::App& given = subs.empty() ? app : *subs.front();
    std::string said;
    if (is<CLI::ExtrasError>(error))
        said = "多余的参数：" + joined(app.remaining(true), " ");
    else if (is<CLI::RequiredError>(error) && subs.empty())
        said = no_subcommand(app);
    else if (is<CLI::RequiredError>(error)) {
        const CLI::Option* missing = option_where(
            given, [](const CLI::Option* option) { return option->get_required() && option->count() == 0; });
        said = missing ? "缺少 " + missing->get_name() : "";
    } else if (is<CLI::ArgumentMismatch>(error))
        said = mismatch(given, argc, argv);
    else if (is<CLI::ExcludesError>(error))
        said = clash(given, true);
    else if (is<CLI::RequiresError>(error))
        said = clash(given, false);
    else if (is<CLI::ConversionError>(error))
        said = unconvertible(given);
    return said.empty() ? "命令行有误：" + std::string(error.what()) : said;
}

}  // namespace jd
