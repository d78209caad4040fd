// show: resumes legibly on a terminal, a card each or one aligned grid.
#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <vector>

#include "data/common.h"
#include "data/formats.h"
#include "data/selection.h"
#include "data/subcommands.h"
#include "datafile.h"

namespace jd {
namespace {

struct show_options {
    selection select;
    bool grid = false;
    std::string file = data_file_name;
};

// The labels padded to the widest one, so that the texts of a card align.
const std::array<std::string, text_count>& card_labels() {
    // Built once, on the first call, and handed out by reference for each later line of a card.
    static const std::array<std::string, text_count> labels = [] {
        std::size_t label_width = 0;
        for (const text_field& field : text_fields)
            label_width = std::max(label_width, columns(field.label));
        std::array<std::string, text_count> padded_labels;
        for (std::size_t f = 0; f < text_count; ++f)
            padded_labels[f] = padded(text_fields[f].label, label_width);
        return padded_labels;
    }();
    return labels;
}

void write_card(int k, const struct person& resume) {
    std::cout << where(k, resume) << '\n';
    for (std::size_t f = 0; f < text_count; ++f) {
        std::string text = shown(text_of(resume, text_fields[f]));
        // An empty text prints the bare label, unpadded, so the line does not end in spaces.
        if (text.empty())
            std::cout << "  " << text_fields[f].label << '\n';
        else
            std::cout << "  " << card_labels()[f] << "  " << text << '\n';
    }
}

// Every column as wide as its widest cell, so the bars of all lines align.
void write_grid(const table& slots, const std::vector<int>& chosen) {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> head = {std::string(slot_label), std::string(id_label)};
    for (const text_field& field : text_fields)
        head.emplace_back(field.label);
    lines.push_back(head);
    for (int k : chosen) {
        // Slots count from 0 in the table but from 1 on screen: index 0 is shown as 1.
        std::vector<std::string> cells = {std::to_string(k + 1), std::to_string(slots[k].id)};
        for (const text_field& field : text_fields)
            cells.push_back(shown(text_of(slots[k], field)));
        lines.push_back(std::move(cells));
    }
    // First pass: measure each cell once and keep the result, because padding needs the final
    // widths, known only after the last line.
    std::vector<std::vector<std::size_t>> cell_columns;
    std::vector<std::size_t> width(head.size(), 0);
    for (const auto& cells : lines) {
        std::vector<std::size_t>& here = cell_columns.emplace_back();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            here.push_back(columns(cells[c]));
            width[c] = std::max(width[c], here[c]);
        }
    }
    // Second pass: pad by the measured columns, not by bytes. In a column 6 wide, a cell taking 4
    // gets 6 - 4 + 1 = 3 spaces before its bar. The subtraction cannot wrap, since width is the
    // maximum over these same cells.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string line = "|";
        for (std::size_t c = 0; c < lines[n].size(); ++c)
            line.append(" ").append(lines[n][c]).append(width[c] - cell_columns[n][c] + 1, ' ').append("|");
        std::cout << line << '\n';
    }
}

int show(const show_options& options) {
    data_file data;
    if (!read_data_file(options.file, data, false))
        return trouble;
    std::vector<int> chosen;
    if (!options.select.choose(data.slots, chosen))
        return nothing_matched;
    if (options.grid) {
        write_grid(data.slots, chosen);
    } else {
        // The blank line goes before each card but the first, so the output neither starts nor
        // ends with one.
        for (std::size_t n = 0; n < chosen.size(); ++n) {
            if (n)
                std::cout << '\n';
            write_card(chosen[n], data.slots[chosen[n]]);
        }
    }
    return finish(done);
}

}  // namespace

void add_show(CLI::App& app, int& status) {
    // The options are shared with the callback, which runs during parsing, after this function has
    // returned. The library also holds references to their members, so they must live on the heap.
    // status is captured by reference and has to outlive the parse.
    auto options = std::make_shared<show_options>();
    CLI::App* sub = app.add_subcommand("show", "在终端上清楚地显示简历：每份一张卡片，或一张对齐的表格");
    options->select.add_to(*sub);
    sub->add_flag("--table", options->grid, "显示为一张表格，各列按终端显示宽度对齐");
    add_file_argument(*sub, options->file);
    sub->footer("退出状态：0 完成，1 没有匹配的简历，2 用法错误、文件无法读取或不足 60000 字节。");
    sub->callback([options, &status] { status = show(*options); });
}

}  // namespace jd
