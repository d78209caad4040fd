// import: resumes from CSV, JSON and .xlsx files and from the documents
// candidates send (.docx, .odt, .pdf, .txt) into a data file that jianli
// loads. Every input is read and checked before anything is written. The input is read as a stream and each
// row checked against the register's rules as it comes, without a lock: a slow input keeps no register
// waiting. Only the write takes the lock, and the target is read again under
// it; the target is written all or nothing.
#include "companion/commands/import.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <iostream>
#include <map>

#include "companion/cli/subcommands.h"
#include "companion/commands/show.h"
#include "companion/data_table.h"
#include "companion/documents/document_reader.h"
#include "companion/documents/field_finder.h"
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

// The formats import reads, and how: a table or objects through a reader,
// or a document whose fields are found in its text.
struct input_kind {
    std::string_view name;                       // as --format names it
    std::array<std::string_view, 3> extensions;  // of an input in this format, in lower case
    read_end (*read)(input_source& in, row_sink& sink);
    std::optional<document_format> document;
    check_settings::shape rows;  // what its rows look like to the checks
    bool has_encodings;          // whether --encoding applies
};
// A workbook with macros (.xlsm) or a template (.xltx) holds its sheets as
// a workbook does; nothing in it is run. A .txt is a document, or a table
// when its first line is a tab-separated header.
const input_kind input_kinds[] = {
    {"csv", {".csv"}, read_csv_rows, std::nullopt, check_settings::shape::table, true},
    {"json", {".json"}, read_json_rows, std::nullopt, check_settings::shape::objects, false},
    {"xlsx", {".xlsx", ".xlsm", ".xltx"}, read_xlsx_rows, std::nullopt, check_settings::shape::table, false},
    {"docx",
     {".docx", ".docm", ".dotx"},
     nullptr,
     document_format::docx,
     check_settings::shape::table,
     false},
    {"odt", {".odt", ".ott"}, nullptr, document_format::odt, check_settings::shape::table, false},
    {"pdf", {".pdf"}, nullptr, document_format::pdf, check_settings::shape::table, false},
    {"txt", {".txt", ".text"}, read_tab_rows, document_format::txt, check_settings::shape::table, true},
};

// Documents import does not read, by their extension, and what to do.
struct refused_document {
    std::string_view extension;
    std::string_view what;
};
constexpr refused_document refused_documents[] = {
    {".doc", "Word 97-2003 文档"},
    {".wps", "WPS 文字的文档"},
    {".rtf", "RTF 文档"},
};

const input_kind* kind_of(const std::string& format, const std::string& path) {
    std::string extension = extension_of(path);
    for (const input_kind& kind : input_kinds)
        if (format == kind.name ||
            (format.empty() && !extension.empty() &&
             std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end()))
            return &kind;
    return nullptr;
}

std::vector<std::string> kind_words() {
    std::vector<std::string> names;
    for (const input_kind& kind : input_kinds)
        names.emplace_back(kind.name);
    return names;
}

// Why an input of no format import reads is refused: a spreadsheet or a
// document of another format, by its extension, is to be saved as one it reads.
std::string unknown_format(const std::string& path) {
    if (path == "-")
        return "从标准输入导入时要用 --format 指明 " + either_of(kind_words());
    std::string extension = extension_of(path);
    for (const foreign_format& format : foreign_formats)
        if (format.extension == extension)
            return shown(path) + ": " + std::string(format.what) + "（" + extension +
                   "），import 读不了：在电子表格程序里另存为 .xlsx 再导入";
    for (const refused_document& document : refused_documents)
        if (document.extension == extension)
            return shown(path) + ": " + std::string(document.what) + "（" + extension +
                   "），import 读不了：在 Word 或 WPS 里另存为 .docx 再导入";
    return shown(path) + ": 看不出格式：用 --format 指明 " + either_of(kind_words());
}

bool is_refused_document(const std::string& path) {
    std::string extension = extension_of(path);
    return std::any_of(std::begin(refused_documents), std::end(refused_documents),
                       [&](const refused_document& each) { return each.extension == extension; });
}

// One input as the import takes it: a file (or standard input) and its kind.
struct input_item {
    std::string path;
    const input_kind* kind = nullptr;  // null: a document import refuses by its extension
};

// The documents of a folder, not its subfolders, in the order of their
// names; hidden files and Word's lock files ("~$张三.docx") passed over
// with a word.
bool add_folder(const std::string& folder, std::vector<input_item>& items) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        say(shown(folder) + ": 无法打开这个文件夹（" + system_reason(errno) + "）");
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string base = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        std::string path = base + name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const input_kind* kind = kind_of("", name);
        bool document = (kind && kind->document) || is_refused_document(name);
        if (!document)
            continue;
        if (name[0] == '.' || name.compare(0, 2, "~$") == 0) {
            say(shown(path) + ": " +
                (name[0] == '.' ? "是隐藏文件" : "是 Word 的锁文件（文档正在 Word 里打开）") + "，略过");
            continue;
        }
        items.push_back({path, kind});
    }
    return true;
}

// The inputs given, folders opened; false, said, on one that cannot be used.
bool expand_inputs(const import_options& options, std::vector<input_item>& items) {
    for (const std::string& input : options.inputs) {
        struct stat st {};
        const input_kind* named = kind_of("", input);
        bool sheet_named = named && !named->document;  // "folder.csv" is refused as a folder, not opened
        if (input != "-" && !sheet_named && stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (!add_folder(input, items))
                return false;
            continue;
        }
        const input_kind* kind = kind_of(options.format, input);
        if (!kind && !(is_refused_document(input) && options.skip_unreadable)) {
            say(unknown_format(input));
            return false;
        }
        items.push_back({input, kind});
    }
    if (items.empty())
        say("没有可以导入的输入：文件夹里没有 .docx、.odt、.pdf 或 .txt 文档");
    return !items.empty();
}

// Progress on a terminal, once the run takes more than a second.
class progress {
public:
    explicit progress(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {
        clock_gettime(CLOCK_MONOTONIC, &start_);
    }
    void at(std::size_t index, const std::string& path) {
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (!shown_ || total_ < 2 || now.tv_sec - start_.tv_sec < 1)
            return;
        std::cerr << "\033[K第 " << index + 1 << "/" << total_ << " 份：" << shown(path) << "\r"
                  << std::flush;
        drawn_ = true;
    }
    ~progress() {
        if (drawn_)
            std::cerr << "\033[K" << std::flush;
    }

private:
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
    struct timespec start_ {};
};

// A document read, its fields found, waiting for its id.
struct read_document {
    std::string name;
    found_resume found;
};

// One input's kept rows, and whether they came whole.
struct input_result {
    bool accepted = true;
    std::vector<kept_row> kept;
};

std::string summary_of(const std::string& name, const found_resume& found) {
    std::vector<std::string> missing;
    std::size_t count = 0;
    for (std::size_t f = 0; f < text_count; ++f) {
        if (found.values[f])
            ++count;
        else
            missing.emplace_back(text_fields[f].label);
    }
    std::string line = shown(name) + ": 找到 " + std::to_string(count) + " 项";
    if (!missing.empty()) {
        line += "；没有找到：";
        for (std::size_t k = 0; k < missing.size(); ++k)
            line += (k == 0 ? "" : "、") + missing[k];
    }
    return line;
}

class import_run {
public:
    import_run(const import_options& options, import_target& target) : options_(options), target_(target) {}
    int run(const std::vector<input_item>& items, utf8_converter& converter);

private:
    int read_sheet(const input_item& item, utf8_converter& converter);
    int read_one_document(const input_item& item, utf8_converter& converter);
    void check_document(const read_document& document, std::int32_t id);
    std::int32_t largest_id() const;
    bool clashes_across_inputs();
    int placed_and_written();

    const import_options& options_;
    import_target& target_;
    std::vector<kept_row> kept_;  // every input's rows, in the order given
    std::vector<read_document> documents_;
    bool refused_ = false;
    std::size_t problems_ = 0;
};

int import_run::read_sheet(const input_item& item, utf8_converter& converter) {
    input_source input;
    if (!input.open(item.path, &converter))
        return trouble;
    import_checks checks({item.kind->rows, input.name(), target_.merged_into(), options_.cut,
                          options_.join_lines, options_.skip_unknown, options_.trim});
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    if (item.kind->read(input, sink) == read_end::failed)
        return trouble;
    if (!sink.finish()) {
        refused_ = true;
        return done;
    }
    kept_.insert(kept_.end(), checks.kept().begin(), checks.kept().end());
    return done;
}

int import_run::read_one_document(const input_item& item, utf8_converter& converter) {
    document_text text;
    std::optional<std::string> why =
        item.kind ? read_document_text(item.path, *item.kind->document, &converter, text)
                  : unknown_format(item.path);
    if (why) {
        std::string said = item.kind ? shown(item.path) + ": " + *why : *why;
        if (options_.skip_unreadable) {
            say(said + "（--skip-unreadable：略过）");
            return done;
        }
        say(said + "，什么都没有写入");
        return trouble;
    }
    for (const std::string& warning : text.warnings)
        say(shown(item.path) + ": " + warning);
    documents_.push_back({item.path, find_fields(text)});
    return done;
}

std::int32_t import_run::largest_id() const {
    std::int32_t largest = 0;
    if (const table* base = target_.merged_into())
        for (const struct person& slot : *base)
            largest = std::max(largest, slot.id);
    for (const kept_row& row : kept_)
        largest = std::max(largest, row.record.id);
    for (const read_document& document : documents_)
        if (document.found.id && document.found.id->size() < 10)
            largest = std::max(largest, static_cast<std::int32_t>(std::stol(*document.found.id)));
    return largest;
}

// A document's fields as a row of the register's columns, through the same
// checks as a table's rows; texts too long are cut at a whole character.
void import_run::check_document(const read_document& document, std::int32_t id) {
    for (const std::string& warning : document.found.warnings)
        say(shown(document.name) + ": " + warning);
    import_checks checks(
        {check_settings::shape::table, document.name, target_.merged_into(), true, false, false, false});
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    std::vector<std::string> names{std::string(id_label)};
    std::string id_text = std::to_string(id);
    raw_row row;
    row.number = 1;
    row.cells.push_back({id_label, raw_cell::kind::text, id_text, std::nullopt, true});
    for (std::size_t f = 0; f < text_count; ++f)
        if (document.found.values[f]) {
            names.emplace_back(text_fields[f].label);
            row.cells.push_back(
                {text_fields[f].label, raw_cell::kind::text, *document.found.values[f], std::nullopt, false});
        }
    if (sink.header(1, names))
        sink.row(row);
    say(summary_of(document.name, document.found));
    if (!sink.finish()) {
        refused_ = true;
        return;
    }
    kept_.insert(kept_.end(), checks.kept().begin(), checks.kept().end());
}

// Ids and named slots that two inputs both give.
bool import_run::clashes_across_inputs() {
    std::map<std::int32_t, const kept_row*> ids;
    std::map<int, const kept_row*> slots;
    for (const kept_row& row : kept_) {
        auto [id, fresh_id] = ids.emplace(row.record.id, &row);
        if (!fresh_id) {
            say(row.location + ": 编号 " + std::to_string(row.record.id) + " 在 " + id->second->location +
                " 里已经有了");
            ++problems_;
        }
        if (!row.slot)
            continue;
        auto [slot, fresh_slot] = slots.emplace(*row.slot, &row);
        if (!fresh_slot) {
            say(row.location + ": 位置 " + std::to_string(*row.slot + 1) + " 在 " + slot->second->location +
                " 里已经有了");
            ++problems_;
        }
    }
    return problems_ > 0;
}

// The rows placed in the target as it is: written, or, with --dry-run, shown.
int import_run::placed_and_written() {
    if (!options_.dry_run && !target_.lock())
        return trouble;
    static table slots;
    const table* base = target_.merged_into();
    static const table empty{};
    row_names names{options_.into, id_label, resume_columns[slot_column].label};
    import_messages problems = place_rows(base ? *base : empty, kept_, names, slots);
    if (!problems.empty()) {
        for (const import_message& problem : problems)
            say(problem.text);
        say(refusal(problems.size()).text);
        return input_refused;
    }
    if (!options_.dry_run)
        return target_.write(slots, static_cast<int>(kept_.size()));
    std::string out;
    for (const kept_row& row : kept_)
        for (int k = 0; k < slot_count; ++k)
            if (slots[k].id == row.record.id) {
                out += "（" + shown(row.location) + "）";
                append_resume_card(out, k, slots[k]);
                out += '\n';
                break;
            }
    std::cout << out;
    say("--dry-run：会把 " + std::to_string(kept_.size()) + " 份简历写入 " + shown(options_.into) +
        "，什么都没有写入");
    return finish(done);
}

int import_run::run(const std::vector<input_item>& items, utf8_converter& converter) {
    progress shown_progress(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        shown_progress.at(k, items[k].path);
        bool document = !items[k].kind || items[k].kind->document;
        if (document && items[k].kind && items[k].kind->read && is_tab_separated_table(items[k].path))
            document = false;
        int status = document ? read_one_document(items[k], converter) : read_sheet(items[k], converter);
        if (status != done)
            return status;
    }
    std::int32_t next = largest_id();
    std::vector<std::string> given;
    for (const read_document& document : documents_) {
        std::int32_t id = 0;
        if (document.found.id && document.found.id->size() < 10)
            id = static_cast<std::int32_t>(std::stol(*document.found.id));
        if (id == 0 && next < INT32_MAX) {
            id = ++next;
            given.push_back(shown(document.name) + " " + std::to_string(id));
        }
        check_document(document, id);
    }
    if (!given.empty()) {
        std::string line = "没有编号的 " + std::to_string(given.size()) + " 份文档编为：";
        for (std::size_t k = 0; k < given.size(); ++k)
            line += (k == 0 ? "" : "、") + given[k];
        say(line);
    }
    if (refused_)
        return input_refused;
    if (clashes_across_inputs()) {
        say(refusal(problems_).text);
        return input_refused;
    }
    if (target_.refuse_empty_input(static_cast<int>(kept_.size())))
        return input_refused;
    return placed_and_written();
}

}  // namespace

int import_file(const import_options& options) {
    std::vector<input_item> items;
    if (!expand_inputs(options, items))
        return trouble;
    bool any_encodings = std::any_of(items.begin(), items.end(), [](const input_item& item) {
        return item.kind && item.kind->has_encodings;
    });
    if (!options.encoding.empty() && !any_encodings) {
        say("--encoding 只用于 CSV 和 .txt：" + std::string(items[0].kind ? items[0].kind->name : "") +
            " 总是 UTF-8");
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
    import_run run(options, target);
    return run.run(items, converter);
}

void add_import(CLI::App& app, int& status) {
    auto options = std::make_shared<import_options>();
    CLI::App* sub = app.add_subcommand(
        "import",
        "从 CSV、JSON、.xlsx "
        "工作簿和简历文档（.docx、.odt、.pdf、.txt）导入简历到数据文件：先全部检查，要么全写，要么不写");
    add_choice(*sub, "--format", options->format, "输入格式（默认看输入文件的扩展名）", kind_words());
    sub->add_option("--encoding", options->encoding, "CSV 和 .txt 的编码，如 gbk、gb18030（默认 UTF-8）")
        ->type_name("编码");
    CLI::Option* replace =
        sub->add_flag("--replace", options->replace, "目标文件已存在时，换成只有导入的简历");
    CLI::Option* merge =
        sub->add_flag("--merge", options->merge, "目标文件已存在时，保留它的简历，导入的放进空位");
    replace->excludes(merge);
    sub->add_flag("--cut", options->cut, "太长的文字按整字截短（给出警告），而不是拒绝（文档总是这样截短）");
    sub->add_flag("--trim", options->trim,
                  "去掉每项文字前后的空白（空格、制表符、全角空格），在检查长度和 --cut 之前；"
                  "给出一条警告，说明改了多少项");
    sub->add_flag("--join-lines", options->join_lines,
                  "文字里的换行（CR LF、LF 或 CR）换成一个空格；不给时，含 LF 的文字被拒绝");
    sub->add_flag("--skip-unknown", options->skip_unknown,
                  "略去不是登记程序的列（CSV）或键（JSON），给出一条警告");
    sub->add_flag(
        "--dry-run", options->dry_run,
        "全部检查，把会写入的简历像 show 一样列出（每份注明来自哪个输入），什么都不写；退出状态与导入相同");
    sub->add_flag("--skip-unreadable", options->skip_unreadable,
                  "读不了的文档（扫描件、加密的 PDF、.doc 等）说明后略去，其余照常导入");
    sub->add_flag(
        "--force", options->force,
        "不管下面这些拒绝，仍然写入：jianli 正在运行（之后在 jianli 里先读取再保存）；目标不是 0 或 " +
            image_size() + " 字节；输入里一份简历也没有，而目标里有");
    sub->add_option("--into", options->into, "目标数据文件（默认为当前目录下的 简历txt）")->type_name("文件");
    sub->add_option("输入", options->inputs, "输入文件或文档的文件夹，可以有几个；- 表示标准输入")
        ->required()
        ->type_name("");
    sub->footer(
        "CSV 和工作簿的表头是前 10 行里第一个有一格是“编号”的行，上面的标题行略去；列名与 export "
        "的表头相同。文档（.docx、.odt、.pdf、.txt）按标签和格式找出各项，没有编号的编在目标和其他输入里"
        "最大的编号之后。\n"
        "退出状态：0 已写入；1 输入被拒绝（或一份简历也没有，而目标里有）；2 "
        "用法错误、输入无法读取或中途读取失败、目标无法读取或写入、"
        "目标不是数据文件、jianli 正在运行。1 和 2 都什么都没写。");
    sub->callback([options, &status] { status = import_file(*options); });
}

}  // namespace jd
