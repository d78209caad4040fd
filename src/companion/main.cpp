// jianli-data: the register's data file from the command line. Data goes to
// standard output, messages to standard error; exit 0 done, 1 when the
// subcommand found problems, matched nothing or refused its input, 2 trouble.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/subcommands.h"
#include "companion/utf8_text.h"

namespace {

// The package's version, which the build passes from the project's.
constexpr const char* version = "jianli-data " JIANLI_VERSION;

// The argument library pads the help's left column by bytes; a Chinese
// character is three bytes but two columns, so this one counts columns.
class column_formatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool is_positional) const override {
        std::string left = "  " + make_option_name(option, is_positional) + make_option_opts(option);
        std::string description = make_option_desc(option);
        std::string indent(get_column_width(), ' ');
        std::string line = description.empty()                      ? left
                           : jd::columns(left) < get_column_width() ? jd::padded(left, get_column_width())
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

// What follows the first ": " of a library message: the argument it is about.
std::string after_colon(const std::string& message) {
    std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

std::string first_word(const std::string& message) { return message.substr(0, message.find_first_of(" :")); }

// The library's "{csv,json}" as "csv 或 json".
std::string words_of(const std::string& braced) {
    if (braced.size() < 2 || braced.front() != '{' || braced.back() != '}')
        return braced;
    std::vector<std::string> words;
    std::stringstream list(braced.substr(1, braced.size() - 2));
    for (std::string word; std::getline(list, word, ',');)
        words.push_back(word);
    return jd::either_of(words);
}

// "A joint B" said as "A before B after".
std::string reworded(const std::string& message, const std::string& joint, const std::string& before,
                     const std::string& after) {
    std::size_t at = message.find(joint);
    return message.substr(0, at) + before + message.substr(at + joint.size()) + after;
}

template <typename Kind>
bool is(const CLI::ParseError& error) {
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

// The subcommands' names as a list reads in Chinese: "a、b 或 c".
std::string subcommand_list(const CLI::App& app) {
    std::vector<const CLI::App*> subs = app.get_subcommands([](const CLI::App*) { return true; });
    std::string list;
    for (std::size_t n = 0; n < subs.size(); ++n)
        list += (n == 0 ? "" : n + 1 == subs.size() ? " 或 " : "、") + subs[n]->get_name();
    return list;
}

// When no subcommand was given: what stood in its place, if anything did.
std::string no_subcommand(const CLI::App& app) {
    std::vector<std::string> rest = app.remaining();
    std::string wanted = "需要一个子命令：" + subcommand_list(app);
    return rest.empty() ? wanted : wanted + "，而不是 " + rest.front();
}

// The argument library's messages are English; say them as the program does.
std::string usage_message(const CLI::ParseError& error, const CLI::App& app) {
    std::string what = error.what();
    if (is<CLI::ExtrasError>(error))
        return "多余的参数：" + after_colon(what);
    if (is<CLI::RequiredError>(error))
        return what.find("ubcommand") != std::string::npos ? no_subcommand(app) : "缺少 " + first_word(what);
    if (is<CLI::ConversionError>(error))
        return "无法理解的值：" + after_colon(what);
    if (is<CLI::ValidationError>(error)) {
        std::string value = after_colon(what);
        std::size_t not_in = value.find(" not in ");
        if (not_in != std::string::npos)
            value = value.substr(0, not_in) + "（可用的值：" + words_of(value.substr(not_in + 8)) + "）";
        return first_word(what) + " 的值无效：" + value;
    }
    if (is<CLI::ArgumentMismatch>(error))
        return first_word(what) + (what.find("At Most") != std::string::npos ? " 只能给出一次" : " 缺少值");
    if (is<CLI::ExcludesError>(error) && what.find(" excludes ") != std::string::npos)
        return reworded(what, " excludes ", " 与 ", " 不能同时使用");
    if (is<CLI::RequiresError>(error) && what.find(" requires ") != std::string::npos)
        return reworded(what, " requires ", " 只能和 ", " 一起使用");
    return "命令行有误：" + what;
}

// The program's own argument parser. The library's public constructor adds
// an English help flag, which the program would only replace by its own;
// the constructor it builds subcommands with adds none.
class program : public CLI::App {
public:
    program(std::string description, std::string name)
        : CLI::App(std::move(description), std::move(name), nullptr) {}
};

struct subcommand {
    std::string_view name;
    void (*add)(CLI::App&, int&);
};

constexpr subcommand subcommands[] = {
    {"check", jd::add_check}, {"export", jd::add_export}, {"import", jd::add_import},
    {"show", jd::add_show},   {"report", jd::add_report},
};

// Building a subcommand's options costs more than a short run of it, so when
// the first argument names one, only that one is built, and none for the
// version alone; otherwise all are, for the help and for the message that
// lists them.
void add_subcommands(CLI::App& app, int argc, char** argv, int& status) {
    std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first == "--version")
        return;
    const subcommand* named = std::find_if(std::begin(subcommands), std::end(subcommands),
                                           [&](const subcommand& sub) { return sub.name == first; });
    for (const subcommand& sub : subcommands)
        if (named == std::end(subcommands) || &sub == named)
            sub.add(app, status);
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group("子命令");
        sub->get_help_ptr()->group("选项");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing here writes through stdio: the streams need not keep in step with it.
    std::ios::sync_with_stdio(false);
    program app(
        "jianli-data：在命令行上检查（check）、导出（export）、导入（import）、显示（show）"
        "简历管理系统的数据文件 简历txt，或写出可以打印的报告（report）",
        "jianli-data");
    app.formatter(chinese_formatter());
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示帮助并退出");
    app.set_version_flag("--version", version, "显示版本并退出");
    app.require_subcommand(1);
    app.footer("各子命令的用法：jianli-data 子命令 --help。详见 man jianli-data。");
    int status = jd::done;
    add_subcommands(app, argc, argv, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& asked) {
        return app.exit(asked);
    } catch (const CLI::ParseError& error) {
        jd::say(jd::shown(usage_message(error, app)));
        std::cerr << "用法见 jianli-data --help\n";
        return jd::trouble;
    }
    return status;
}
