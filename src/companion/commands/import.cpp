// import: resumes from CSV, JSON and .xlsx files and from the documents
// candidates send (.docx, .odt, .pdf, .txt) into a data file that jianli
// loads. Every input is read and checked before anything is written. The input is read as a stream and each
// row checked against the register's rules as it comes, without a lock: a slow input keeps no register
// waiting. Only the write takes the lock, and the target is read again under
// it; the target is written all or nothing.
#include "companion/commands/import.h"

#include <fmt/format.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>

#include "companion/cli/subcommands.h"
#include "companion/commands/show.h"
#include "companion/data_table.h"
#include "companion/documents/document_reader.h"
#include "companion/documents/field_finder.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/import/import_checks.h"
#include "companion/import/target.h"
#include "companion/kept/kept_at_import.h"
#include "companion/kept/kept_place.h"
#include "companion/kept/kept_text.h"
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

// The formats import reads, and how: a table or objects through the stage,
// or a document whose fields are found in its text; their extensions are
// the formats' table's.
struct input_kind {
    std::string_view name;  // as --format names it
    read_end (*read)(input_source& in, field_stage& stage, const import_options& options);
    std::optional<document_format> document;
    check_settings::shape rows;  // what its rows look like to the checks
    bool has_encodings;          // whether --encoding applies
    bool has_sheets;             // whether --sheet applies
};
// A .txt is a document, or a table when its first line is a tab-separated
// header.
const input_kind input_kinds[] = {
    {"csv",
     [](input_source& in, field_stage& stage, const import_options& options) {
         return read_csv_rows(in, stage, separator_named(options.separator));
     },
     std::nullopt, check_settings::shape::table, true, false},
    {"tsv",
     [](input_source& in, field_stage& stage, const import_options&) {
         return read_csv_rows(in, stage, '\t');
     },
     std::nullopt, check_settings::shape::table, true, false},
    {"json",
     [](input_source& in, field_stage& stage, const import_options&) { return read_json_rows(in, stage); },
     std::nullopt, check_settings::shape::objects, false, false},
    {"xlsx",
     [](input_source& in, field_stage& stage, const import_options& options) {
         return read_xlsx_rows(in, stage, {options.sheet, options.skip_hidden});
     },
     std::nullopt, check_settings::shape::table, false, true},
    {"docx", nullptr, document_format::docx, check_settings::shape::table, false, false},
    {"odt", nullptr, document_format::odt, check_settings::shape::table, false, false},
    {"pdf", nullptr, document_format::pdf, check_settings::shape::table, false, false},
    {"txt",
     [](input_source& in, field_stage& stage, const import_options&) { return read_tab_rows(in, stage); },
     document_format::txt, check_settings::shape::table, true, false},
};

// The format --format names, or else the one the path's extension tells.
const input_kind* kind_of(const std::string& format, const std::string& path) {
    const file_format* known = format_of_extension(extension_of(path));
    std::string_view name = !format.empty() ? std::string_view(format) : known ? known->read_as : "";
    for (const input_kind& kind : input_kinds)
        if (!name.empty() && kind.name == name)
            return &kind;
    return nullptr;
}

std::vector<std::string> kind_words() {
    std::vector<std::string> names;
    for (const input_kind& kind : input_kinds)
        names.emplace_back(kind.name);
    return names;
}

// A document of a format import does not read, by its extension.
bool is_refused_document(const std::string& path) {
    const file_format* format = format_of_extension(extension_of(path));
    return format && format->document && format->read_as.empty();
}

// Why an input of no format import reads is refused: a spreadsheet or a
// document of another format, by its extension, is to be saved as one it reads.
std::string unknown_format(const std::string& path) {
    if (path == "-")
        return "从标准输入导入时要用 --format 指明 " + either_of(kind_words());
    std::string extension = extension_of(path);
    const file_format* format = format_of_extension(extension);
    if (format && format->document)
        return shown(path) + ": " + std::string(format->what) + "（" + extension +
               "），import 读不了：在 Word 或 WPS 里另存为 .docx 再导入";
    if (format && !format->page)
        return shown(path) + ": " + std::string(format->what) + "（" + extension +
               with_facts("），import 读不了：在电子表格程序里另存为 {workbook} 再导入");
    return shown(path) + ": 看不出格式：用 --format 指明 " + either_of(kind_words());
}

// One input as the import takes it: a file (or standard input) and its kind.
struct input_item {
    std::string path;
    const input_kind* kind = nullptr;  // null: a document import refuses by its extension
};

// Why an entry of a folder named like a document is passed over: a hidden
// file, Word's lock file, or what is no regular file (links followed);
// nothing for a document to read.
std::optional<std::string> passed_over(const std::string& name, const std::string& path) {
    if (name[0] == '.')
        return std::string("是隐藏文件");
    if (name.compare(0, 2, "~$") == 0)
        return std::string("是 Word 的锁文件（文档正在 Word 里打开）");
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        struct stat link {};
        if (errno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return std::string("是一个断了的符号链接（它指向的文件不存在）");
        if (errno == ELOOP)
            return std::string("是绕成圈的符号链接");
        return "无法查看（" + system_reason(errno) + "）";
    }
    if (S_ISDIR(st.st_mode))
        return std::string("是一个文件夹（不读子文件夹）");
    if (S_ISFIFO(st.st_mode))
        return std::string("是一个 FIFO，不是文档");
    if (S_ISSOCK(st.st_mode))
        return std::string("是一个套接字，不是文档");
    if (!S_ISREG(st.st_mode))
        return std::string("是一个设备，不是文档");
    return std::nullopt;
}

// The documents of a folder, not its subfolders, in the order of their
// names; hidden files, Word's lock files ("~$张三.docx") and what is named
// like a document and is none (a subfolder, a FIFO, a device, a broken
// link) passed over with a word.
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
        const input_kind* kind = kind_of("", name);
        bool document = (kind && kind->document) || is_refused_document(name);
        if (name == "." || name == ".." || !document)
            continue;
        std::string path = base + name;
        if (std::optional<std::string> why = passed_over(name, path)) {
            say(shown(path) + ": " + *why + "，略过");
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

// A document read, its fields found, waiting for its id; its lines and
// its format's extension, to keep it.
struct read_document {
    std::string name;
    found_resume found;
    std::string lines;
    std::string extension;
    std::optional<std::size_t> row;  // its resume among the kept rows, once checked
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
    std::string line = fmt::format("{}: 找到 {} 项", shown(name), count);
    std::string guessed;
    for (std::size_t f = 0; f < text_count; ++f)
        if (found.values[f] && !found.marks[f].empty())
            guessed +=
                fmt::format("{}{}（{}）", guessed.empty() ? "" : "、", text_fields[f].label, found.marks[f]);
    if (!guessed.empty())
        line += "，请核对：" + guessed;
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
    void check_document(read_document& document, std::int32_t id);
    bool is_kept(const read_document& document) const {
        return !options_.no_keep && document.row &&
               document.name != "-";  // a document given on standard input is not
    }
    int keep_documents(const table& slots);
    int written_with_kept(const table& slots, int placed);
    std::int32_t largest_id() const;
    bool clashes_across_inputs();
    int placed_and_written();
    int shown_dry_run(const table& slots) const;
    check_settings settings_for(check_settings::shape rows, const std::string& source) const;

    const import_options& options_;
    import_target& target_;
    std::vector<kept_row> kept_;  // every input's rows, in the order given
    std::vector<read_document> documents_;
    kept_at_import kept_files_;
    std::map<std::size_t, std::array<std::string_view, text_count>>
        marks_;            // a document's guesses, by kept row
    std::string sheet_;    // the sheet a workbook was read from, for the last line of a one-input import
    bool single_ = false;  // one input: the last line names its sheet
    bool refused_ = false;
    std::size_t problems_ = 0;
};

// What every input's checks share: the target, and how much is said.
check_settings import_run::settings_for(check_settings::shape rows, const std::string& source) const {
    check_settings settings;
    settings.rows = rows;
    settings.source = source;
    settings.base = target_.merged_into();
    settings.all = options_.all;
    settings.target = options_.into;
    settings.masked_values = options_.force;
    return settings;
}

int import_run::read_sheet(const input_item& item, utf8_converter& converter) {
    input_source input;
    if (!input.open(item.path, &converter,
                    item.kind->document ? input_source::files::regular : input_source::files::any))
        return trouble;
    check_settings settings = settings_for(item.kind->rows, input.name());
    settings.cut = options_.cut;
    settings.join_lines = options_.join_lines;
    settings.trim = options_.trim;
    settings.dates = options_.dates;
    import_checks checks(settings);
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    bool keys = item.kind->rows == check_settings::shape::objects;
    field_stage stage(keys ? field_stage::naming::keys : field_stage::naming::labels, options_.skip_unknown,
                      sink);
    if (item.kind->read(input, stage, options_) == read_end::failed)
        return trouble;
    if (!sink.finish(stage.what_was_left_out())) {
        refused_ = true;
        return done;
    }
    kept_.insert(kept_.end(), checks.kept().begin(), checks.kept().end());
    sheet_ = checks.sheet();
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
    found_resume found = find_fields(text);
    if (found.refused) {
        for (const std::string& warning : found.warnings)
            say(shown(item.path) + ": " + warning);
        if (options_.skip_unreadable) {
            say(shown(item.path) + ": " + *found.refused + "（--skip-unreadable：略过）");
            return done;
        }
        say(shown(item.path) + ": " + *found.refused + "，什么都没有写入");
        return trouble;
    }
    documents_.push_back({item.path, std::move(found), laid_out_lines(text),
                          "." + std::string(item.kind->name), std::nullopt});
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
void import_run::check_document(read_document& document, std::int32_t id) {
    for (const std::string& warning : document.found.warnings)
        say(shown(document.name) + ": " + warning);
    check_settings settings = settings_for(check_settings::shape::table, document.name);
    settings.cut = true;
    import_checks checks(settings);
    checking_sink sink(checks, [](const import_message& message) { say(message.text); });
    std::string id_text = std::to_string(id);
    std::array<raw_cell, column_count> cells{};
    raw_row row;
    row.number = 1;
    cells[id_column] = {raw_cell::kind::text, id_text, std::nullopt, true};
    row.fields[id_column] = &cells[id_column];
    for (std::size_t f = 0; f < text_count; ++f)
        if (document.found.values[f]) {
            cells[first_text_column + f] = {raw_cell::kind::text, *document.found.values[f], std::nullopt,
                                            false};
            row.fields[first_text_column + f] = &cells[first_text_column + f];
        }
    sink.row(row);
    say(summary_of(document.name, document.found));
    if (!sink.finish({})) {
        refused_ = true;
        return;
    }
    if (checks.kept().size() == 1)
        document.row = kept_.size();
    for (std::size_t k = 0; k < checks.kept().size(); ++k)
        marks_[kept_.size() + k] = document.found.marks;
    kept_.insert(kept_.end(), checks.kept().begin(), checks.kept().end());
}

// The card with the guessed values marked at the end of their lines (the
// card's first line is its place, then one line for each text).
void append_marks(std::string& card, std::size_t from,
                  const std::array<std::string_view, text_count>& marks) {
    std::size_t line_end = card.find('\n', from);
    for (std::size_t f = 0; f < text_count && line_end != std::string::npos; ++f) {
        line_end = card.find('\n', line_end + 1);
        if (line_end == std::string::npos || marks[f].empty())
            continue;
        std::string mark = "（" + std::string(marks[f]) + "）";
        card.insert(line_end, mark);
        line_end += mark.size();
    }
}

// Ids and named slots that two inputs both give.
bool import_run::clashes_across_inputs() {
    std::map<std::int32_t, const kept_row*> ids;
    std::map<int, const kept_row*> slots;
    for (const kept_row& row : kept_) {
        auto [id, fresh_id] = ids.emplace(row.record.id, &row);
        if (!fresh_id) {
            say(fmt::format("{}: 编号 {} 在 {} 里已经有了", row.location, row.record.id,
                            id->second->location));
            ++problems_;
        }
        if (!row.slot)
            continue;
        auto [slot, fresh_slot] = slots.emplace(*row.slot, &row);
        if (!fresh_slot) {
            say(fmt::format("{}: 位置 {} 在 {} 里已经有了", row.location, *row.slot + 1,
                            slot->second->location));
            ++problems_;
        }
    }
    return problems_ > 0;
}

// The rows placed in the target as it is: written, or, with --dry-run,
// shown. A target that another made since the lock is locked and read in
// its turn.
int import_run::placed_and_written() {
    auto placed = static_cast<int>(kept_.size());
    static table slots;
    static const table empty{};
    row_names names{options_.into, id_label, resume_columns[slot_column].label};
    for (;;) {
        if (!options_.dry_run)
            if (int status = target_.lock(); status != done)
                return status;
        if (target_.refuse_empty_input(placed))
            return input_refused;
        const table* base = target_.merged_into();
        import_messages problems = place_rows(base ? *base : empty, kept_, names, slots);
        if (!problems.empty()) {
            for (const import_message& problem : problems)
                say(problem.text);
            say(refusal(problems.size()).text);
            return input_refused;
        }
        if (options_.dry_run)
            return shown_dry_run(slots);
        if (int status = written_with_kept(slots, placed); status != import_target::write_again)
            return status;
    }
}

// The permission bits of the data file, or of a new one: what kept files take.
mode_t data_file_mode(int folder, const char* name) {
    struct stat st {};
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The documents put beside the data file before it is saved: done, or the
// exit status with the reason said.
int import_run::keep_documents(const table& slots) {
    std::vector<document_to_keep> documents;
    for (const read_document& document : documents_)
        if (is_kept(document))
            documents.push_back(
                {document.name, document.extension, kept_[*document.row].record.id, document.lines});
    if (!kept_files_.open(target_.folder(), target_.folder_name(), target_.file_name(), !documents.empty(),
                          options_.replace))
        return trouble;
    mode_t mode = data_file_mode(target_.folder(), target_.file_name());
    return kept_files_.put_in_place(documents, slots, mode) ? done : trouble;
}

// The table saved with the documents kept beside it, or neither.
int import_run::written_with_kept(const table& slots, int placed) {
    if (int status = keep_documents(slots); status != done)
        return status;
    int status = target_.write(slots, placed, single_ ? sheet_ : std::string());
    if (status != done) {
        kept_files_.take_back();
        return status;
    }
    kept_files_.set_aside_dropped(slots);
    kept_files_.say_what_was_done();
    return status;
}

// What --dry-run would write: each imported resume as show's card, with its input.
int import_run::shown_dry_run(const table& slots) const {
    std::string out;
    for (std::size_t r = 0; r < kept_.size(); ++r)
        for (int k = 0; k < slot_count; ++k)
            if (slots[k].id == kept_[r].record.id) {
                out += "（" + shown(kept_[r].location) + "）";
                std::size_t card = out.size();
                append_resume_card(out, k, slots[k]);
                if (auto marked = marks_.find(r); marked != marks_.end())
                    append_marks(out, card, marked->second);
                out += '\n';
                break;
            }
    std::cout << out;
    auto documents = std::count_if(documents_.begin(), documents_.end(),
                                   [&](const read_document& document) { return is_kept(document); });
    std::string kept = documents == 0
                           ? ""
                           : fmt::format("，{} 份文档保留在 {}/", documents,
                                         shown(kept_folder_path(target_.folder_name(), target_.file_name())));
    say(fmt::format("--dry-run：会把 {} 份简历写入 {}{}，什么都没有写入", kept_.size(), shown(options_.into),
                    kept));
    return finish(done);
}

int import_run::run(const std::vector<input_item>& items, utf8_converter& converter) {
    progress shown_progress(items.size());
    single_ = items.size() == 1;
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
    for (read_document& document : documents_) {
        std::int32_t id = 0;
        if (document.found.id && document.found.id->size() < 10)
            id = static_cast<std::int32_t>(std::stol(*document.found.id));
        if (id == 0 && next < INT32_MAX) {
            id = ++next;
            given.push_back(fmt::format("{} {}", shown(document.name), id));
        }
        check_document(document, id);
    }
    if (!given.empty()) {
        std::string line = fmt::format("没有编号的 {} 份文档编为：", given.size());
        for (std::size_t k = 0; k < given.size(); ++k)
            line += (k == 0 ? "" : "、") + given[k];
        say(line);
    }
    if (refused_)
        return input_refused;
    if (items.size() > 1 && clashes_across_inputs()) {
        say(refusal(problems_).text);
        return input_refused;
    }
    return placed_and_written();
}

// An option given for a kind of input none of the inputs is: why, or empty.
std::string options_not_applying(const import_options& options, const std::vector<input_item>& items) {
    auto any = [&](auto test) {
        return std::any_of(items.begin(), items.end(),
                           [&](const input_item& item) { return item.kind && test(*item.kind); });
    };
    std::string first(items[0].kind ? items[0].kind->name : "");
    if (!options.separator.empty() && !any([](const input_kind& kind) { return kind.name == "csv"; }))
        return "--separator 只用于 CSV：" + first + (first == "tsv" ? " 总是用制表符" : " 没有分隔符");
    if (options.skip_hidden && !any([](const input_kind& kind) { return kind.has_sheets; }))
        return "--skip-hidden 只用于 .xlsx 工作簿：" + first + " 没有隐藏的行";
    if (!options.sheet.empty() && !any([](const input_kind& kind) { return kind.has_sheets; }))
        return "--sheet 只用于 .xlsx 工作簿：" + first + " 没有工作表";
    return "";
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
        say(fmt::format("--encoding 只用于 CSV 和 .txt：{} 总是 UTF-8",
                        items[0].kind ? items[0].kind->name : ""));
        return trouble;
    }
    if (std::string why = options_not_applying(options, items); !why.empty()) {
        say(why);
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

namespace {

subcommand_table import_table(import_options& options) {
    return {
        "从 CSV、JSON、{workbook} 工作簿和简历文档（.docx、.odt、.pdf、.txt）导入简历到数据文件："
        "先全部检查，要么全写，要么不写",
        {
            choice_row("--format", kind_words(), "输入格式（默认看输入文件的扩展名）", options.format,
                       R"(输入格式；不给时按
.I 输入
的扩展名（{read_extensions}，不分大小写）判断，标准输入必须给出。
带宏的工作簿（.xlsm）和模板（.xltx）和 .xlsx 一样读取，其中的宏不会运行。
而 {unread_spreadsheets} 文件不读，消息说明要先在电子表格程序里另存为 .xlsx；
改了扩展名的 .ods 和 .xls 按内容认出来，也这样说明。)"),
            value_row("--encoding", "编码", "CSV 和 .txt 的编码，如 gbk、gb18030（默认 UTF-8）",
                      options.encoding,
                      R"(CSV 和 .txt 的编码，例如 gbk、gb18030
（C 库 iconv 认识的任何名字），
先转换成 UTF\-8 再读取。)"),
            excluding(switch_row("--replace", "目标文件已存在时，换成只有导入的简历", options.replace,
                                 "目标换成只含导入的简历。"),
                      "--merge"),
            switch_row("--merge", "目标文件已存在时，保留它的简历，导入的放进空位", options.merge,
                       R"(目标中的简历原样保留，导入的简历放进它的空位；
目标必须至少有 {image_bytes} 字节。)"),
            switch_row("--cut", "太长的文字按整字截短（给出警告），而不是拒绝（文档总是这样截短）",
                       options.cut,
                       R"(太长的文字按整个汉字截短，
并给出警告写明截成了什么，而不是拒绝。
文档不用它也这样截短（电话、邮箱和日期除外：它们不截短，空着并给出警告）。)"),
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
            switch_row("--dry-run",
                       "全部检查，把会写入的简历像 show "
                       "一样列出（每份注明来自哪个输入），什么都不写；退出状态与导入相同",
                       options.dry_run,
                       R"(全部读取和检查，把会写入的简历像 \fBshow\fR 一样
逐份列在标准输出上（每份前面注明来自哪个输入），
什么都不写；退出状态与真的导入相同。)"),
            switch_row("--no-keep", "不保留导入的文档和它们的文字（默认保留在数据文件旁的 {kept_folder} 里）",
                       options.no_keep,
                       R"(不保留导入的文档。不给时，每份导入的文档原样保留在数据文件旁边、
以数据文件命名的文件夹
.I {kept_folder}
里（如 101\-张三.pdf），
读出的文字保留在其中的
.I 文字/
里（如 文字/101\-张三.txt，第一行写明为谁保留：# 101 张三 13800001234），
show \-\-grep 和 report \-\-grep 也搜索这些文字。
名字不能用作文件名时（空着、含有 /、以 . 或 \- 开头）用编号（101.pdf）；
名字已有时加 \-2、\-3；同一份文档再导入一次，是前一份的硬链接。
文档和数据文件要么一起写入，要么都不写。
\-\-replace 换掉的简历保留的文档移进
.IR {kept_folder}/旧/ ，
从不删除。
这个文件夹或其中的 文字/、旧/ 是符号链接或不是文件夹时，拒绝导入，什么都不写。)"),
            switch_row("--skip-unreadable",
                       "读不了的文档（扫描件、加密的 PDF、.doc 等）说明后略去，其余照常导入",
                       options.skip_unreadable,
                       R"(读不了的文档（扫描件或空白页、要密码才能打开的 PDF、
\&.doc、.wps、.rtf、已损坏的文件）各用一行说明后略去，
其余照常导入。)"),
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
            argument_row("输入", "输入文件或文档的文件夹，可以有几个；- 表示标准输入", options.inputs, true),
        },
        "CSV 和工作簿的表头是前 {header_rows} 行里第一个有一格是“编号”的行，上面的标题行略去；列名与 export "
        "的表头相同。文档（.docx、.odt、.pdf、.txt）按标签和格式找出各项，没有编号的编在目标和其他输入里"
        "最大的编号之后。"};
}

}  // namespace

bound_subcommand import_command() { return bound(import_table, import_file); }

}  // namespace jd
