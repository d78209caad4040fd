// jianli-data: the register's data file from the command line. Data goes to
// standard output, messages to standard error; exit 0 done, 1 when the
// subcommand found problems, matched nothing or refused its input, 2 trouble.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/subcommands.h"

namespace {

constexpr const char* version = "jianli-data 1.0.0";

// The help in Chinese, like everything else the program says.
std::shared_ptr<CLI::Formatter> chinese_formatter() {
    auto formatter = std::make_shared<CLI::Formatter>();
    formatter->label("Usage", "用法");
    formatter->label("OPTIONS", "选项");
    formatter->label("SUBCOMMAND", "子命令");
    formatter->label("Positionals", "参数");
    formatter->label("REQUIRED", "必需");
    formatter->label("Excludes", "不能同时使用");
    formatter->column_width(24);
    return formatter;
}

// What follows the first ": " of a library message: the argument it is about.
std::string after_colon(const std::string& message) {
    std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

std::string first_word(const std::string& message) { return message.substr(0, message.find_first_of(" :")); }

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
            value = value.substr(0, not_in) + "（可用的值：" + value.substr(not_in + 8) + "）";
        return first_word(what) + " 的值无效：" + value;
    }
    if (is<CLI::ArgumentMismatch>(error))
        return first_word(what) + (what.find("At Most") != std::string::npos ? " 只能给出一次" : " 缺少值");
    if (is<CLI::ExcludesError>(error)) {
        std::size_t excludes = what.find(" excludes ");
        if (excludes != std::string::npos)
            return what.substr(0, excludes) + " 与 " + what.substr(excludes + 10) + " 不能同时使用";
    }
    return "命令行有误：" + what;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing here writes through stdio: the streams need not keep in step with it.
    std::ios::sync_with_stdio(false);
    CLI::App app("jianli-data：在命令行上检查、导出、导入、显示简历管理系统的数据文件 简历txt",
                 "jianli-data");
    app.formatter(chinese_formatter());
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示帮助并退出");
    app.set_version_flag("--version", version, "显示版本并退出");
    app.require_subcommand(1);
    app.footer("各子命令的用法：jianli-data 子命令 --help。详见 man jianli-data。");
    int status = jd::done;
    jd::add_check(app, status);
    jd::add_export(app, status);
    jd::add_import(app, status);
    jd::add_show(app, status);
    jd::add_report(app, status);
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group("子命令");
        sub->get_help_ptr()->group("选项");
    }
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
