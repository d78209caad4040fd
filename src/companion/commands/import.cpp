// import: resumes from a CSV, JSON or .xlsx file into a data file that
// jianli loads. The input is read as a stream and each row checked against the
// register's rules as it comes, without a lock: a slow input keeps no register
// waiting. Only the write takes the lock, and the target is read again under
// it; the target is written all or nothing.
#include "companion/commands/import.h"

#include <fmt/format.h>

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
#include "companion/readers/field_stage.h"
#include "companion/readers/input_source.h"
#include "companion/readers/json_rows.h"
#include "companion/text/utf8_text.h"
#include "companion/workbook/xlsx_reader.h"
#include "record/datafile.h"

namespace jd {
namespace {

// The separators --separator names, and the character each is.
constexpr std::pair<std::string_view, char> separators[] = {{",", ','}, {";", ';'}, {"tab", '\t'}};

// The separator --separator names; 0 when it names none, for the reader to find it.
char separator_named(std::string_view name) {
    for (const auto& [word, separator] : separators)
        if (word == name)
            return separator;
    return 0;
}

// The formats import reads, and how; their extensions are the formats' table's.
struct input_kind {
    std::string_view name;  // as --format names it
    read_end (*read)(input_source& in, field_stage& stage, const import_options& options);
    check_settings::shape rows;  // what its rows look like to the checks
    bool has_encodings;          // whether --encoding applies
    bool has_sheets;             // whether --sheet applies
};
const input_kind input_kinds[] = {
    {"csv",
     [](input_source& in, field_stage& stage, const import_options& options) {
         return read_csv_rows(in, stage, separator_named(options.separator));
     },
     check_settings::shape::table, true, false},
    {"tsv",
     [](input_source& in, field_stage& stage, const import_options&) {
         return read_csv_rows(in, stage, '\t');
     },
     check_settings::shape::table, true, false},
    {"json",
     [](input_source& in, field_stage& stage, const import_options&) { return read_json_rows(in, stage); },
     check_settings::shape::objects, false, false},
    {"xlsx",
     [](input_source& in, field_stage& stage, const import_options& options) {
         return read_xlsx_rows(in, stage, {options.sheet, options.skip_hidden});
     },
     check_settings::shape::table, false, true},
};

// The --format names, in the table's order.
std::vector<std::string> kind_names() {
    std::vector<std::string> names;
    for (const input_kind& kind : input_kinds)
        names.emplace_back(kind.name);
    return names;
}

// The format --format names, or else the one the input's extension tells.
const input_kind* kind_of(const import_options& options) {
    const file_format* format = format_of_extension(extension_of(options.input));
    std::string_view name = !options.format.empty() ? std::string_view(options.format)
                            : format                ? format->read_as
                                                    : "";
    for (const input_kind& kind : input_kinds)
        if (!name.empty() && kind.name == name)
            return &kind;
    return nullptr;
}

// Why an input of no format import reads is refused: a spreadsheet of
// another format, by its extension, is to be saved as a workbook.
std::string unknown_format(const import_options& options) {
    if (options.input == "-")
        return "从标准输入导入时要用 --format 指明 " + either_of(kind_names());
    std::string extension = extension_of(options.input);
    const file_format* format = format_of_extension(extension);
    if (format && !format->page)
        return shown(options.input) + ": " + std::string(format->what) + "（" + extension +
               with_facts("），import 读不了：在电子表格程序里另存为 {workbook} 再导入");
    return shown(options.input) + ": 看不出格式：用 --format 指明 " + either_of(kind_names());
}

// Under the lock, the target as it is now, with the rows placed in it: the
// target may have changed while the input was read. A target that another
// made since the lock is locked and read in its turn.
int write_rows(import_target& target, const import_checks& checks) {
    auto placed = static_cast<int>(checks.kept().size());
    for (;;) {
        if (int status = target.lock(); status != done)
            return status;
        if (target.refuse_empty_input(placed))
            return input_refused;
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
        if (int status = target.write(slots, placed, checks.sheet()); status != import_target::write_again)
            return status;
    }
}

}  // namespace

int import_file(const import_options& options) {
    const input_kind* kind = kind_of(options);
    if (!kind) {
        say(unknown_format(options));
        return trouble;
    }
    if (!options.encoding.empty() && !kind->has_encodings) {
        say(fmt::format("--encoding 只用于 CSV：{} 总是 UTF-8", kind->name));
        return trouble;
    }
    if (!options.separator.empty() && kind->name != "csv") {
        say("--separator 只用于 CSV：" + std::string(kind->name) +
            (kind->name == "tsv" ? " 总是用制表符" : " 没有分隔符"));
        return trouble;
    }
    if (options.skip_hidden && !kind->has_sheets) {
        say("--skip-hidden 只用于 .xlsx 工作簿：" + std::string(kind->name) + " 没有隐藏的行");
        return trouble;
    }
    if (!options.sheet.empty() && !kind->has_sheets) {
        say("--sheet 只用于 .xlsx 工作簿：" + std::string(kind->name) + " 没有工作表");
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
                          options.trim, options.dates, options.all, options.into, options.force});
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    bool keys = kind->rows == check_settings::shape::objects;
    field_stage stage(keys ? field_stage::naming::keys : field_stage::naming::labels, options.skip_unknown,
                      sink);
    if (kind->read(input, stage, options) == read_end::failed)
        return trouble;
    if (!sink.finish(stage.what_was_left_out()))
        return input_refused;
    return write_rows(target, checks);
}

namespace {

subcommand_table import_table(import_options& options) {
    return {
        "从 CSV、JSON 或 {workbook} 工作簿导入简历到数据文件：先全部检查，要么全写，要么不写",
        {
            choice_row("--format", kind_names(), "输入格式（默认看输入文件的扩展名）", options.format,
                       R"(输入格式；不给时按
.I 输入
的扩展名（{read_extensions}，不分大小写）判断，标准输入必须给出。
带宏的工作簿（.xlsm）和模板（.xltx）和 .xlsx 一样读取，其中的宏不会运行。
而 {unread_spreadsheets} 文件不读，消息说明要先在电子表格程序里另存为 .xlsx；
改了扩展名的 .ods 和 .xls 按内容认出来，也这样说明。)"),
            value_row("--encoding", "编码", "CSV 的编码，如 gbk、gb18030（默认 UTF-8）", options.encoding,
                      R"(CSV 的编码，例如 gbk、gb18030
（C 库 iconv 认识的任何名字），
先转换成 UTF\-8 再读取。)"),
            excluding(switch_row("--replace", "目标文件已存在时，换成只有导入的简历", options.replace,
                                 "目标换成只含导入的简历。"),
                      "--merge"),
            switch_row("--merge", "目标文件已存在时，保留它的简历，导入的放进空位", options.merge,
                       R"(目标中的简历原样保留，导入的简历放进它的空位；
目标必须至少有 {image_bytes} 字节。)"),
            switch_row("--cut", "太长的文字按整字截短（给出警告），而不是拒绝", options.cut,
                       R"(太长的文字按整个汉字截短，
并给出警告写明截成了什么，而不是拒绝。)"),
            switch_row("--trim",
                       "去掉每项文字前后的空白（空格、制表符、全角空格），在检查长度和 --cut 之前；"
                       "给出一条警告，说明改了多少项",
                       options.trim,
                       R"(去掉每项文字前后的空白（ASCII 空格、
制表符和全角空格 U+3000），
在检查长度和
.B \-\-cut
之前（截短后结尾若是空白，也去掉）；
文字中间的空白不变。
最后用一条警告说明改了多少项。
电子表格和复制粘贴常在内容前后留下看不见的空格，
而统计和
.B jianli
的查询都要求完全一致：“ 硕士”不算“硕士”。
不给时，最高学历或求职意向前后有空白的，
给出一条警告（“统计不会计入：
…前面有空格”），内容照原样导入。
要保留的前后空白（很少有）不要用它。)"),
            switch_row(
                "--dates",
                "出生年月日里 1990年5月1日、1990-5-1、1990/05/01、1990.5.1 这样的日期改写成 1990.05.01",
                options.dates,
                R"(出生年月日里按别的写法输入的日期改写成登记程序的写法：
1990年5月1日、1990 年 5 月 1 日、1990\-5\-1、1990/05/01、1990.5.1 都成为 1990.05.01，
只有年月的（1990年1月、1990.01、1990\-1）成为 1990.01；
年份要有四位，月和日要是真有的日子，读不准的照原样留下。
最后用一条警告说明改了多少个。
不给时什么都不改写（导出再导入仍得到相同的字节）。)"),
            switch_row("--join-lines",
                       "文字里的换行（CR LF、LF 或 CR）换成一个空格；不给时，含 LF 的文字被拒绝",
                       options.join_lines,
                       R"(文字里的每个换行（CR LF、LF 或 CR）换成一个空格；
电子表格里在单元格内换行的内容就能导入。
不给时，含 LF 的文字被拒绝；单独的 CR 照旧存下
（登记程序自己也会存下它，导出再导入仍得到相同的字节）。)"),
            switch_row("--skip-unknown", "略去不是登记程序的列（CSV）或键（JSON），给出一条警告",
                       options.skip_unknown,
                       R"(略去不是登记程序的列（CSV）或键（JSON），例如“照片”，
并用一条警告列出它们，而不是拒绝。)"),
            switch_row(
                "--force",
                "不管下面这些拒绝，仍然写入：jianli 正在运行（之后在 jianli 里先读取再保存）；目标不是 0 或 "
                "{image_bytes} 字节；输入里一份简历也没有，而目标里有；输入里有遮盖过的值（*）",
                options.force,
                R"(在下面几种会被拒绝的情况下仍然写入：
.B jianli
正在目标所在的目录里运行
（写入后消息提醒：要在那次运行里先读取（菜单 8）、再保存）；
已有的目标既不是 0 字节也不是 {image_bytes} 字节，
不像数据文件
（\-\-replace 把它整个换掉，
\-\-merge 读取它的前 {image_bytes} 字节）；
输入里一份简历也没有（例如表格只剩表头），而目标里有简历
（退出状态 1；\-\-replace \-\-force 把目标换成空表）；
输入的姓名、联系电话、
个人电子邮箱或出生年月日
含有遮盖的标记 *
（见下面的“遮盖”）。)"),
            choice_row("--separator", {",", ";", "tab"},
                       "CSV 的分隔符（默认从表头那一行看出逗号、分号或制表符）", options.separator,
                       R"(CSV 的分隔符：逗号、分号或 tab（制表符）。
不给时，从前 {header_rows} 行里有“编号”的那一行看出是逗号、分号还是制表符
（LibreOffice 和一些地区的 Excel 存的 CSV 用分号）；都看不出时按逗号读，并给出警告。
扩展名是 .tsv 的文件和 \-\-format tsv 总是用制表符。)"),
            switch_row("--skip-hidden", "略去工作簿里隐藏的（或被筛选掉的）行，给出一条警告",
                       options.skip_hidden,
                       R"(略去工作簿里隐藏的行和被筛选掉的行，并用一条警告列出它们。
不给时这些行也读，警告同样列出它们；隐藏的列里有内容的，也给出警告。)"),
            switch_row("--all", "列出全部警告（默认每一类只列出前 {listed} 条，其余只说条数）", options.all,
                       R"(列出全部警告。不给时，同一类的警告
（如“电子表格的日期”“截短”）只列出前 {listed} 条，
其余的用一条警告说明还有多少条。)"),
            value_row("--sheet", "工作表", "读哪张工作表：名字，或从 1 起的序号（默认见下）", options.sheet,
                      R"(每个工作簿读哪张工作表：名字，或从 1 起的序号
（先按名字找，名为“2024”的工作表按名字取）；
隐藏的工作表只有这样指明才读，并给出警告。
不给时，读第一张可见、前 {header_rows} 行里有一格是“编号”的工作表
（放在前面的说明页之类略过，并给出警告）；
有几张这样的工作表时，读打开时显示的那张（若是其中之一）。
工作簿不止一张工作表时，消息和最后一行都写明读的是哪一张。)"),
            value_row("--into", "文件", "目标数据文件（默认为当前目录下的 {data_file}）", options.into,
                      R"(目标数据文件，默认为当前目录下的
.IR {data_file} 。
不存在时新建，只含导入的简历。
已存在时必须给出
.B \-\-replace
或
.BR \-\-merge 。)"),
            argument_row("输入", "输入文件；- 表示标准输入", options.input, true),
        },
        "CSV 和工作簿的表头是前 {header_rows} 行里第一个有一格是“编号”的行，上面的标题行略去；列名与 export "
        "的表头相同。"};
}

}  // namespace

bound_subcommand import_command() { return bound(import_table, import_file); }

}  // namespace jd
