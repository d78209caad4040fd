// show: resumes legibly on a terminal, a card each or one aligned grid. A
// blank at either end of a text, which no eye tells from nothing, is shown
// as a mark: " 硕士" is "␣硕士", never "硕士".
#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "companion/cli/subcommands.h"
#include "companion/commands/show.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/formats.h"
#include "companion/masking.h"
#include "companion/messages.h"
#include "companion/registers.h"
#include "companion/selection.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {
namespace {

struct show_options {
    selection select;
    masking mask;
    bool grid = false;
    std::vector<std::string> files;
};

// The lines of a card but for the texts: "  姓名      " before a text, its
// label padded to the widest one so that the texts align, and "  姓名\n"
// for an empty text. Made once.
struct card_lines {
    std::array<std::string, text_count> before_text;
    std::array<std::string, text_count> empty_text;
};

const card_lines& card_lines_made() {
    static const card_lines lines = [] {
        std::size_t label_width = 0;
        for (const text_field& field : text_fields)
            label_width = std::max(label_width, columns(field.label));
        card_lines made;
        for (std::size_t f = 0; f < text_count; ++f) {
            made.before_text[f] = "  " + padded(text_fields[f].label, label_width) + "  ";
            made.empty_text[f] = "  " + std::string(text_fields[f].label) + "\n";
        }
        return made;
    }();
    return lines;
}

// How much of the cards is written out at a time.
constexpr std::size_t card_piece = std::size_t{64} * 1024;

// The card's heading begins with what comes before its place: "数据文件
// 一组/简历txt, " of several registers, made once for each.
void append_card(std::string& out, std::string_view before_place, int k, const struct person& resume,
                 const masking& mask) {
    const card_lines& lines = card_lines_made();
    out += before_place;
    append_where(out, k, resume);
    out += '\n';
    std::string scratch;
    for (std::size_t f = 0; f < text_count; ++f) {
        std::string_view text = mask.text(resume, f, scratch);
        if (text.empty()) {
            out += lines.empty_text[f];
        } else {
            out += lines.before_text[f];
            append_shown_marked_unmeasured(out, text);
            out += '\n';
        }
    }
}

// The grid's cells: the register's when there are several, the slot, the id, the texts.
constexpr std::size_t most_per_line = column_count + 1;
using column_widths = std::array<std::size_t, most_per_line>;

// The grid's cells, line by line, one after another in one buffer, each
// with its width on a terminal.
class grid_cells {
public:
    // Room for so many lines, each as long as a record.
    void reserve(std::size_t lines) {
        bytes_.reserve(lines * record_bytes);
        ends_.reserve(lines * most_per_line);
    }
    void add(std::string_view text) { add(text, columns(text)); }
    // A text whose width is known: a number's digits, a name shown once.
    void add(std::string_view text, std::size_t width) {
        bytes_ += text;
        ends_.push_back({bytes_.size(), width});
    }
    // The text as a terminal shows it, the blanks at its ends marked.
    void add_shown(std::string_view raw) {
        std::size_t width = append_shown_marked(bytes_, raw);
        ends_.push_back({bytes_.size(), width});
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t n) const {
        std::size_t start = n == 0 ? 0 : ends_[n - 1].end;
        return std::string_view(bytes_).substr(start, ends_[n].end - start);
    }
    std::size_t columns_of(std::size_t n) const { return ends_[n].columns; }

private:
    struct cell_end {
        std::size_t end;      // in bytes_
        std::size_t columns;  // of the cell
    };
    std::string bytes_;
    std::vector<cell_end> ends_;
};

// "| cell  | cell  |\n", the line of cells from first on: laid out in
// spaces, then each cell and each bar put in its place.
void append_line(std::string& out, const grid_cells& cells, std::size_t first, std::size_t per_line,
                 const column_widths& width) {
    // Each cell takes a space, its bytes, spaces up to its column's width and
    // one more, and a bar; the line a bar before them and a line feed.
    auto cell_bytes = [&](std::size_t column) {
        return cells[first + column].size() + width[column] - cells.columns_of(first + column) + 3;
    };
    std::size_t bytes = 2;
    for (std::size_t column = 0; column < per_line; ++column)
        bytes += cell_bytes(column);
    std::size_t at = out.size();
    out.append(bytes, ' ');
    out[at++] = '|';
    for (std::size_t column = 0; column < per_line; ++column) {
        std::string_view cell = cells[first + column];
        cell.copy(&out[at + 1], cell.size());
        at += cell_bytes(column);
        out[at - 1] = '|';
    }
    out[at] = '\n';
}

// Every column as wide as its widest cell, so the bars of all lines align.
void append_grid(std::string& out, const registers& from, const std::vector<resume_at>& chosen,
                 const masking& mask) {
    grid_cells cells;
    cells.reserve(1 + chosen.size());
    std::size_t per_line = from.several ? most_per_line : column_count;
    if (from.several)
        cells.add(file_column.label);
    for (const column& each : resume_columns)
        cells.add(each.label);
    std::vector<grid_cells> names(from.files.size());  // each register's, shown and measured once
    for (std::size_t file = 0; from.several && file < from.files.size(); ++file)
        names[file].add_shown(from.files[file].name);
    std::string scratch;
    for (const resume_at& at : chosen) {
        const struct person& resume = from.files[at.file].data.slots[at.slot];
        if (from.several)
            cells.add(names[at.file][0], names[at.file].columns_of(0));
        std::string digits = std::to_string(at.slot + 1);
        cells.add(digits, digits.size());
        digits = std::to_string(resume.id);
        cells.add(digits, digits.size());
        for (std::size_t f = 0; f < text_count; ++f)
            cells.add_shown(mask.text(resume, f, scratch));
    }
    column_widths width{};
    for (std::size_t first = 0; first < cells.size(); first += per_line)
        for (std::size_t column = 0; column < per_line; ++column)
            width[column] = std::max(width[column], cells.columns_of(first + column));
    for (std::size_t first = 0; first < cells.size(); first += per_line)
        append_line(out, cells, first, per_line, width);
}

// Where a card's word was found in a kept text, after what comes before:
// "  简历txt.附件/文字/101-张三.txt: …熟悉 Kubernetes…".
void append_kept_find(std::string& out, std::string_view before, const kept_find& found) {
    if (found.path.empty())
        return;
    out += before;
    append_shown(out, found.path);
    out += ": ";
    append_shown(out, found.line);
    out += '\n';
}

// The cards, written out in pieces, the buffer's pages used again: the
// pages of a whole office's cards cost more to map than to fill. What is
// left is in screen. A card found through a kept text shows where.
void write_cards(std::string& screen, const registers& from, const std::vector<resume_at>& chosen,
                 const std::vector<kept_find>& found, const masking& mask) {
    std::vector<std::string> before_place(from.files.size());
    for (std::size_t file = 0; from.several && file < from.files.size(); ++file)
        before_place[file] = std::string(file_column.label) + " " + shown(from.files[file].name) + ", ";
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        if (n)
            screen += '\n';
        const register_file& file = from.files[chosen[n].file];
        append_card(screen, before_place[chosen[n].file], chosen[n].slot, file.data.slots[chosen[n].slot],
                    mask);
        if (!mask.on())
            append_kept_find(screen, "  ", found[n]);
        if (screen.size() > card_piece) {
            std::cout << screen;
            screen.clear();
        }
    }
}

// As grep: the registers that can be read are shown even when one cannot,
// and the status is then 2.
int show(const show_options& options) {
    masking mask = options.mask.settled();
    registers from = read_registers(options.files, false);
    int failed = from.all_read ? done : trouble;
    std::vector<resume_at> chosen;
    std::vector<kept_find> found;
    if (from.files.empty())
        return trouble;
    if (!options.select.choose(from, chosen, false, mask.on() ? nullptr : &found))
        return failed == done ? nothing_matched : failed;
    std::string screen = output_buffer();
    if (options.grid) {
        append_grid(screen, from, chosen, mask);
        for (std::size_t n = 0; n < chosen.size() && !mask.on(); ++n) {
            std::int32_t id = from.files[chosen[n].file].data.slots[chosen[n].slot].id;
            append_kept_find(screen, "编号 " + std::to_string(id) + ": ", found[n]);
        }
    } else
        write_cards(screen, from, chosen, found, mask);
    std::cout << screen;
    return finish(failed);
}

subcommand_table show_table(show_options& options) {
    std::vector<option_row> rows = options.select.rows();
    rows.push_back(switch_row(
        "--table", "显示为一张表格，各列按终端显示宽度对齐；给了几个数据文件时第一列是数据文件", options.grid,
        "显示为一张表格，每列按终端显示宽度对齐（汉字占两列）；"
        "几个数据文件时第一列是“数据文件”。"));
    options.mask.add_rows(rows);
    rows.push_back(data_files_row(options.files));
    return {"在终端上清楚地显示简历：每份一张卡片，或一张对齐的表格", rows,
            "文字开头和结尾的空格显示为 ␣，全角空格显示为 ＿；控制字符（制表符、换行等）和登记程序一样显示为 "
            "?。\n"
            "几个数据文件时，每张卡片写明它在哪个数据文件里，--grep、-i 和 --id 在全部数据文件里选；"
            "一个文件无法读取时仍然显示其他的。"};
}

}  // namespace

bound_subcommand show_command() { return bound(show_table, show); }

void append_resume_card(std::string& out, int slot_index, const struct person& resume) {
    static const masking nothing_hidden;  // never settled: it hides nothing
    append_card(out, "", slot_index, resume, nothing_hidden);
}

}  // namespace jd
