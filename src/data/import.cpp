// import: resumes from a CSV or JSON file into a data file that jianli
// loads, checked first against the register's rules, written all or nothing.
#include "data/import.h"

#include <iconv.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "data/import_rows.h"
#include "data/subcommands.h"
#include "data/target.h"
#include "datafile.h"

namespace jd {
namespace {

// How iconv tells that it cannot convert from an encoding: (iconv_t)-1.
// NOLINTNEXTLINE(performance-no-int-to-ptr,misc-misplaced-const)
iconv_t const no_converter = reinterpret_cast<iconv_t>(-1);

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A named format wins over the extension: with json named, x.csv is read as JSON. The extension is
// compared by exact bytes, so x.CSV without a named format gives nothing, as does "-".
std::optional<input_format> format_of(const import_options& options) {
    if (options.format == "csv" || (options.format.empty() && ends_with(options.input, ".csv")))
        return input_format::csv;
    if (options.format == "json" || (options.format.empty() && ends_with(options.input, ".json")))
        return input_format::json;
    return std::nullopt;
}

bool read_input(const std::string& path, std::string& out) {
    if (path == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), {});
        return !std::cin.bad();
    }
    // Zeroed so that after a failed stat the directory test is false and the message says that the
    // file cannot be read.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        say(shown(path) + (S_ISDIR(st.st_mode) ? ": 是一个目录" : ": 无法读取"));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    // Tests in, not whole: inserting an empty file sets the fail bit of whole only, so an empty
    // file is read as empty text.
    if (!in) {
        say(shown(path) + ": 无法读取");
        return false;
    }
    out = whole.str();
    return true;
}

// The input converted from the named encoding to UTF-8 by the C library's
// iconv; false with a message on a byte sequence the encoding does not have.
bool convert_to_utf8(std::string& text, iconv_t converter, const std::string& source,
                     const std::string& name) {
    std::string out;
    // iconv reads from the text's own storage, so the text must stay unchanged until the loop is
    // done.
    char* in = text.data();
    std::size_t in_left = text.size();
    char buffer[4096];
    // Each round converts what fits into the buffer. iconv moves in and lowers in_left itself, so
    // the next round goes on where this one stopped.
    while (in_left > 0) {
        char* at = buffer;
        std::size_t room = sizeof buffer;
        std::size_t done = iconv(converter, &in, &in_left, &at, &room);
        out.append(buffer, static_cast<std::size_t>(at - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            auto offset = static_cast<std::size_t>(in - text.data());
            std::size_t line = 1 + static_cast<std::size_t>(std::count(text.data(), in, '\n'));
            say(source + ":" + std::to_string(line) + ": 第 " + std::to_string(offset) +
                " 字节起不是有效的 " + shown(name) + " 文字");
            return false;
        }
    }
    text = std::move(out);
    return true;
}

}  // namespace

int import_file(const import_options& options) {
    std::optional<input_format> format = format_of(options);
    if (!format) {
        say(options.input == "-" ? "从标准输入导入时要用 --format 指明 csv 或 json"
                                 : shown(options.input) + ": 看不出格式：用 --format 指明 csv 或 json");
        return trouble;
    }
    if (!options.encoding.empty() && *format == input_format::json) {
        say("--encoding 只用于 CSV：JSON 总是 UTF-8");
        return trouble;
    }
    iconv_t converter =
        options.encoding.empty() ? no_converter : iconv_open("UTF-8", options.encoding.c_str());
    // no_converter also stands for "no encoding given", so the failure of iconv_open shows only
    // together with a named encoding.
    if (!options.encoding.empty() && converter == no_converter) {
        say("不认识的编码“" + shown(options.encoding) + "”（iconv --list 列出可用的编码）");
        return trouble;
    }
    std::string source = options.input == "-" ? "标准输入" : shown(options.input);
    std::string input;
    data_file target;
    bool target_exists = false;
    // The target is read only once the input was, and both before converting, so that a file that
    // cannot be read is reported as trouble and not as refused input.
    bool ready = read_input(options.input, input) && read_target(options, target, target_exists);
    bool converted =
        ready && (converter == no_converter || convert_to_utf8(input, converter, source, options.encoding));
    // Closed here, ahead of the returns below, so that each path from here on has released it.
    if (converter != no_converter)
        iconv_close(converter);
    if (!ready)
        return trouble;
    if (!converted) {
        say("输入被拒绝，什么都没有写入");
        return input_refused;
    }
    // The base points into target, which must live until import_rows returns. Without --merge it
    // is null, and the rows are checked against an empty table.
    import_outcome result = import_rows(
        {input, *format, source, target_exists && options.merge ? &target.slots : nullptr, options.cut});
    for (const std::string& warning : result.warnings)
        say(warning);
    for (const std::string& problem : result.problems)
        say(problem);
    // Warnings alone do not stop the import; one problem does, before the target is written.
    if (!result.problems.empty()) {
        say("输入有 " + std::to_string(result.problems.size()) + " 处问题，什么都没有写入");
        return input_refused;
    }
    return write_target(options, result.slots, result.placed);
}

void add_import(CLI::App& app, int& status) {
    // The options added below keep references to these fields, so the callback holds a shared
    // pointer to keep them alive until parsing is over.
    auto options = std::make_shared<import_options>();
    CLI::App* sub =
        app.add_subcommand("import", "从 CSV 或 JSON 导入简历到数据文件：先全部检查，要么全写，要么不写");
    sub->add_option("--format", options->format, "输入格式：csv 或 json（默认看 INPUT 的扩展名）")
        ->check(CLI::IsMember({"csv", "json"}));
    sub->add_option("--encoding", options->encoding, "CSV 的编码，如 gbk、gb18030（默认 UTF-8）")
        ->type_name("NAME");
    CLI::Option* replace =
        sub->add_flag("--replace", options->replace, "目标文件已存在时，换成只有导入的简历");
    CLI::Option* merge =
        sub->add_flag("--merge", options->merge, "目标文件已存在时，保留它的简历，导入的放进空位");
    // CLI11 applies an exclusion in both directions, so one call is enough.
    replace->excludes(merge);
    sub->add_flag("--cut", options->cut, "太长的文字按整字截短（给出警告），而不是拒绝");
    sub->add_option("--into", options->into, "目标数据文件（默认为当前目录下的 简历txt）")->type_name("FILE");
    sub->add_option("INPUT", options->input, "输入文件；- 表示标准输入")->required()->type_name("");
    sub->footer(
        "退出状态：0 已写入，1 输入被拒绝（什么都没写），2 用法错误、输入无法读取、目标无法读取或写入。");
    // Runs when the subcommand has been parsed; status is held by reference and must outlive that.
    sub->callback([options, &status] { status = import_file(*options); });
}

}  // namespace jd
