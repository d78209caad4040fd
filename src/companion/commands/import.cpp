// import: resumes from a CSV, JSON or .xlsx file into a data file that
// jianli loads. The input is read as a stream and each row checked against the
// register's rules as it comes, without a lock: a slow input keeps no register
// waiting. Only the write takes the lock, and the target is read again under
// it; the target is written all or nothing.
#include "companion/commands/import.h"

#include <algorithm>
#include <array>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/import/import_checks.h"
#include "companion/import/target.h"
#include "companion/messages.h"
#include "companion/readers/csv_rows.h"
#include "companion/readers/input_source.h"
#include "companion/readers/json_rows.h"
#include "companion/text/utf8_text.h"
#include "companion/workbook/xlsx_reader.h"
#include "record/datafile.h"

namespace jd {
namespace {

// The formats import reads, and how.
struct input_kind {
    std::string_view name;                       // as --format names it
    std::array<std::string_view, 3> extensions;  // of an input in this format, in lower case
    check_settings::shape rows;                  // what its rows look like to the checks
    read_end (*read)(input_source& in, row_sink& sink);
    bool has_encodings;  // whether --encoding applies
};
// A workbook with macros (.xlsm) or a template (.xltx) holds its sheets as
// a workbook does; nothing in it is run.
const input_kind input_kinds[] = {
    {"csv", {".csv"}, check_settings::shape::table, read_csv_rows, true},
    {"json", {".json"}, check_settings::shape::objects, read_json_rows, false},
    {"xlsx", {".xlsx", ".xlsm", ".xltx"}, check_settings::shape::table, read_xlsx_rows, false},
};

const input_kind* kind_of(const import_options& options) {
    std::string extension = extension_of(options.input);
    for (const input_kind& kind : input_kinds)
        if (options.format == kind.name ||
            (options.format.empty() && !extension.empty() &&
             std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end()))
            return &kind;
    return nullptr;
}

// "csv、json 或 xlsx": the formats, as the help and the messages list them.
std::string kind_names() {
    std::string list;
    std::size_t n = std::size(input_kinds);
    for (std::size_t k = 0; k < n; ++k)
        list.append(k == 0 ? "" : k + 1 == n ? " 或 " : "、").append(input_kinds[k].name);
    return list;
}

// Why an input of no format import reads is refused: a spreadsheet of
// another format, by its extension, is to be saved as a workbook.
std::string unknown_format(const import_options& options) {
    if (options.input == "-")
        return "从标准输入导入时要用 --format 指明 " + kind_names();
    std::string extension = extension_of(options.input);
    for (const foreign_format& format : foreign_formats)
        if (format.extension == extension)
            return shown(options.input) + ": " + std::string(format.what) + "（" + extension +
                   "），import 读不了：在电子表格程序里另存为 .xlsx 再导入";
    return shown(options.input) + ": 看不出格式：用 --format 指明 " + kind_names();
}

// Under the lock, the target as it is now, with the rows placed in it: the
// target may have changed while the input was read.
int write_rows(import_target& target, const import_checks& checks) {
    if (!target.lock())
        return trouble;
    static table slots;
    const table* base = target.merged_into();
    static const table empty{};
    import_messages problems = place_rows(base ? *base : empty, checks.kept(), checks.names(), slots);
    if (!problems.empty()) {
        for (const import_message& problem : problems)
            say(problem.text);
        say(refusal(problems.size()).text);
        return input_refused;
    }
    return target.write(slots, static_cast<int>(checks.kept().size()));
}

}  // namespace

int import_file(const import_options& options) {
    const input_kind* kind = kind_of(options);
    if (!kind) {
        say(unknown_format(options));
        return trouble;
    }
    if (!options.encoding.empty() && !kind->has_encodings) {
        say("--encoding 只用于 CSV：" + std::string(kind->name) + " 总是 UTF-8");
        return trouble;
    }
    utf8_converter converter;
    if (!options.encoding.empty() && !converter.open(options.encoding)) {
        say("不认识的编码“" + shown(options.encoding) + "”（iconv --list 列出可用的编码）");
        return trouble;
    }
    import_target target(options);
    if (!target.prepare())
        return trouble;
    input_source input;
    if (!input.open(options.input, &converter))
        return trouble;
    import_checks checks({kind->rows, input.name(), target.merged_into(), options.cut, options.join_lines,
                          options.skip_unknown, options.trim, options.into, options.force});
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    if (kind->read(input, sink) == read_end::failed)
        return trouble;
    if (!sink.finish())
        return input_refused;
    if (target.refuse_empty_input(static_cast<int>(checks.kept().size())))
        return input_refused;
    return write_rows(target, checks);
}

void add_import(CLI::App& app, int& status) {
    auto options = std::make_shared<import_options>();
    CLI::App* sub = app.add_subcommand(
        "import", "从 CSV、JSON 或 .xlsx 工作簿导入简历到数据文件：先全部检查，要么全写，要么不写");
    std::vector<std::string> names;
    for (const input_kind& kind : input_kinds)
        names.emplace_back(kind.name);
    add_choice(*sub, "--format", options->format, "输入格式（默认看输入文件的扩展名）", names);
    sub->add_option("--encoding", options->encoding, "CSV 的编码，如 gbk、gb18030（默认 UTF-8）")
        ->type_name("编码");
    CLI::Option* replace =
        sub->add_flag("--replace", options->replace, "目标文件已存在时，换成只有导入的简历");
    CLI::Option* merge =
        sub->add_flag("--merge", options->merge, "目标文件已存在时，保留它的简历，导入的放进空位");
    replace->excludes(merge);
    sub->add_flag("--cut", options->cut, "太长的文字按整字截短（给出警告），而不是拒绝");
    sub->add_flag("--trim", options->trim,
                  "去掉每项文字前后的空白（空格、制表符、全角空格），在检查长度和 --cut 之前；"
                  "给出一条警告，说明改了多少项");
    sub->add_flag("--join-lines", options->join_lines,
                  "文字里的换行（CR LF、LF 或 CR）换成一个空格；不给时，含 LF 的文字被拒绝");
    sub->add_flag("--skip-unknown", options->skip_unknown,
                  "略去不是登记程序的列（CSV）或键（JSON），给出一条警告");
    sub->add_flag(
        "--force", options->force,
        "不管下面这些拒绝，仍然写入：jianli 正在运行（之后在 jianli 里先读取再保存）；目标不是 0 或 " +
            image_size() + " 字节；输入里一份简历也没有，而目标里有");
    sub->add_option("--into", options->into, "目标数据文件（默认为当前目录下的 简历txt）")->type_name("文件");
    sub->add_option("输入", options->input, "输入文件；- 表示标准输入")->required()->type_name("");
    sub->footer(
        "CSV 和工作簿的表头是前 10 行里第一个有一格是“编号”的行，上面的标题行略去；列名与 export "
        "的表头相同。\n"
        "退出状态：0 已写入；1 输入被拒绝（或一份简历也没有，而目标里有）；2 "
        "用法错误、输入无法读取或中途读取失败、目标无法读取或写入、"
        "目标不是数据文件、jianli 正在运行。1 和 2 都什么都没写。");
    sub->callback([options, &status] { status = import_file(*options); });
}

}  // namespace jd
