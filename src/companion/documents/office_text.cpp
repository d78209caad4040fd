#include "companion/documents/office_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "companion/documents/labels.h"
#include "companion/limits.h"

namespace jd {
namespace {

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view each) { return name == each; });
}

// The parts of one document, read one after another into the same text.
class office_handler : public xml_handler {
public:
    office_handler(office_kind kind, document_text& out) : kind_(kind), out_(out) {}

    // Only what lies inside an element of this name is read (styles.xml's
    // page header); empty: the whole part.
    void read_only_inside(std::string_view name) {
        only_inside_ = name;
        inside_ = name.empty() ? 1 : 0;
    }
    bool saw_text_body() const { return text_body_; }

    void start(std::string_view name, const char** attributes) override {
        ++depth_;
        if (skip_from_ > 0)
            return;
        if (!only_inside_.empty() && name == only_inside_)
            ++inside_;
        if (inside_ == 0)
            return;
        if (kind_ == office_kind::docx)
            start_docx(name, attributes);
        else
            start_odt(name, attributes);
    }

    void end(std::string_view name) override {
        if (skip_from_ > 0) {
            if (depth_-- == skip_from_)
                skip_from_ = 0;
            return;
        }
        --depth_;
        if (inside_ == 0)
            return;
        if (!only_inside_.empty() && name == only_inside_)
            --inside_;
        bool paragraph = kind_ == office_kind::docx ? name == "p" : is_one_of(name, {"p", "h"});
        bool row = kind_ == office_kind::docx ? name == "tr" : name == "table-row";
        bool cell = kind_ == office_kind::docx ? name == "tc" : name == "table-cell";
        bool table = kind_ == office_kind::docx ? name == "tbl" : name == "table";
        if (name == "r")
            run_hidden_ = false;
        if (name == "rPr")
            in_run_properties_ = false;
        if (name == "t" || name == "span")
            in_text_ = name == "span" && kind_ == office_kind::odt;
        if (paragraph)
            end_paragraph();
        else if (cell)
            end_cell();
        else if (row)
            end_row();
        else if (table && !tables_.empty())
            tables_.pop_back();
        if (name == "sdt" && !placeholders_.empty())
            placeholders_.pop_back();
    }

    void text(std::string_view data) override {
        if (skip_from_ > 0 || inside_ == 0 || paragraphs_.empty())
            return;
        if (kind_ == office_kind::docx && (!in_text_ || run_hidden_))
            return;
        add(data);
    }

private:
    void skip() { skip_from_ = depth_; }

    void add(std::string_view data) {
        if (counted(data.size()))
            paragraphs_.back().append(data);
    }

    // A line, its cells' tabs and its end counted as their text is: the
    // bound holds for the text as it is laid out and kept.
    void add_counted_line(std::vector<std::string> cells) {
        if (counted(cells.size()))
            add_line(out_, std::move(cells));
    }

    bool counted(std::size_t bytes) {
        total_ += bytes;
        if (total_ <= text_byte_limit)
            return true;
        refuse({0, fmt::format("文档的文字超过 {} MB：不像一份简历", text_limit_mb)});
        return false;
    }

    void start_docx(std::string_view name, const char** attributes) {
        if (is_one_of(name, {"del", "instrText", "Fallback", "delInstrText", "moveFrom", "footnoteReference",
                             "rt"}) ||
            (name == "sdtContent" && !placeholders_.empty() && placeholders_.back())) {
            skip();
        } else if (name == "body") {
            text_body_ = true;
        } else if (name == "p") {
            paragraphs_.emplace_back();
        } else if (name == "t") {
            in_text_ = true;
        } else if (name == "tab" && !paragraphs_.empty() && !in_run_properties_) {
            add("\t");
        } else if ((name == "br" || name == "cr") && !paragraphs_.empty()) {
            line_break();
        } else if (name == "rPr") {
            in_run_properties_ = true;
        } else if (name == "vanish" && in_run_properties_) {
            std::string_view value = value_of(attributes);
            run_hidden_ = !(value == "0" || value == "false" || value == "off");
        } else if (name == "vertAlign" && in_run_properties_) {
            run_hidden_ = run_hidden_ || value_of(attributes) == "superscript";  // a footnote's mark
        } else if (name == "sdt") {
            placeholders_.push_back(false);
        } else if (name == "showingPlcHdr" && !placeholders_.empty()) {
            placeholders_.back() = true;
        } else if (name == "tbl") {
            tables_.push_back(tables_.empty() ? 0 : 1);
        } else if (name == "tc") {
            cells_.emplace_back();
            continued_cell_ = false;
        } else if (name == "vMerge") {
            std::string_view value = value_of(attributes);
            continued_cell_ = value.empty() || value == "continue";
        }
    }

    void start_odt(std::string_view name, const char** attributes) {
        std::string_view style = attribute_named(attributes, "style-name");
        if (is_one_of(name, {"tracked-changes", "covered-table-cell", "annotation", "hidden-text",
                             "hidden-paragraph", "note-citation", "placeholder", "deletion", "ruby-text"}) ||
            (name == "span" && !style.empty() && hidden_styles_.count(std::string(style)) > 0)) {
            skip();
        } else if (name == "style") {
            style_ = attribute_named(attributes, "name");
        } else if (name == "text-properties" &&
                   (attribute_named(attributes, "display") == "none" ||
                    attribute_named(attributes, "text-position").substr(0, 5) == "super")) {
            hidden_styles_.insert(style_);  // text the page does not show, a footnote's mark
        } else if (name == "text" && depth_ <= 3) {
            text_body_ = true;
        } else if (is_one_of(name, {"p", "h"})) {
            paragraphs_.emplace_back();
        } else if (name == "s" && !paragraphs_.empty()) {
            std::string_view count = attribute_named(attributes, "c");
            int spaces = count.empty() ? 1 : std::max(1, std::min(64, std::atoi(std::string(count).c_str())));
            add(std::string(static_cast<std::size_t>(spaces), ' '));
        } else if (name == "tab" && !paragraphs_.empty()) {
            add("\t");
        } else if (name == "line-break" && !paragraphs_.empty()) {
            line_break();
        } else if (name == "table") {
            tables_.push_back(tables_.empty() ? 0 : 1);
        } else if (name == "table-cell") {
            cells_.emplace_back();
            continued_cell_ = false;
        }
    }

    // An attribute by its local name (w:val, table:number-columns-spanned).
    static std::string_view attribute_named(const char** attributes, std::string_view local) {
        for (; attributes[0]; attributes += 2) {
            std::string_view full(attributes[0]);
            std::size_t bar = full.rfind('|');
            if ((bar == std::string_view::npos ? full : full.substr(bar + 1)) == local)
                return attributes[1];
        }
        return {};
    }
    static std::string_view value_of(const char** attributes) { return attribute_named(attributes, "val"); }

    // A line break inside a paragraph: the paragraph goes on as a line of
    // its own, in a cell as one of the cell's lines.
    void line_break() {
        std::string done = std::move(paragraphs_.back());
        paragraphs_.back().clear();
        if (cells_.empty() || paragraphs_.size() > 1)
            add_counted_line({std::move(done)});
        else
            cells_.back().push_back(std::move(done));
    }

    void end_paragraph() {
        if (paragraphs_.empty())
            return;
        std::string done = std::move(paragraphs_.back());
        paragraphs_.pop_back();
        // A text box's paragraph stands inside another one: it is read as
        // its own paragraph, as is a paragraph outside any table.
        if (cells_.empty() || !paragraphs_.empty()) {
            add_counted_line({std::move(done)});
            return;
        }
        cells_.back().push_back(std::move(done));
    }

    // A cell ends: a merged-down cell's continuation holds nothing; a
    // nested table's cells are cells of the outer row.
    void end_cell() {
        if (cells_.empty())
            return;
        cell_lines done = std::move(cells_.back());
        cells_.pop_back();
        if (!continued_cell_)
            row_.push_back(std::move(done));
        continued_cell_ = false;
    }

    void end_row() {
        if (tables_.size() > 1 || !cells_.empty())
            return;  // a nested table's row: its cells wait for the outer row's end
        if (reads_as_columns(row_)) {
            for (cell_lines& cell : row_) {
                std::size_t first = out_.lines.size();
                for (std::string& line : cell)
                    add_counted_line({std::move(line)});
                if (out_.lines.size() > first)
                    out_.lines[first].column_start = true;
            }
        } else if (const cell_lines* text = section_beside_heading(row_)) {
            add_counted_line({row_.front().front()});
            for (const std::string& line : *text)
                if (line.find_first_not_of(" \t") != std::string::npos)
                    add_counted_line({line});
        } else {
            std::vector<std::string> cells;
            for (const cell_lines& cell : row_)
                cells.push_back(joined_lines(cell));
            add_counted_line(std::move(cells));
        }
        row_.clear();
    }

    // The lines of a cell: its paragraphs, and the lines a break ends.
    using cell_lines = std::vector<std::string>;

    static std::size_t lines_with_text(const cell_lines& cell) {
        return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](const std::string& line) {
            return line.find_first_not_of(" \t") != std::string::npos;
        }));
    }

    // A row whose cells hold several lines each is a page laid out in
    // columns (a sidebar beside the body, as a borderless table): read one
    // column after the other, each line a line. A cell of two lines beside
    // cells of one is a value that wrapped, one text.
    static bool reads_as_columns(const std::vector<cell_lines>& row) {
        std::size_t several = 0;
        for (const cell_lines& cell : row) {
            std::size_t lines = lines_with_text(cell);
            if (lines >= 3)
                return true;
            several += lines >= 2 ? 1U : 0U;
        }
        return several >= 2;
    }

    // A form's row of a section's heading beside its text ("工作经历" beside
    // a cell of dated lines): the heading, then each of the text's lines.
    // The text when the row is one, or nothing.
    static const cell_lines* section_beside_heading(const std::vector<cell_lines>& row) {
        if (row.size() < 2 || lines_with_text(row.front()) != 1 || row.front().size() != 1)
            return nullptr;
        std::optional<section> opens = heading_of(row.front().front());
        bool dated = opens == section::education || opens == section::work || opens == section::projects;
        parsed_cell head = parse_cell(row.front().front());  // 工作经验 beside its years is a field's label
        if (!dated || (!head.pairs.empty() && head.pairs[0].where.which->kind == label_kind::field))
            return nullptr;
        const cell_lines* text = nullptr;
        for (auto cell = row.begin() + 1; cell != row.end(); ++cell) {
            if (lines_with_text(*cell) == 0)
                continue;
            if (text)
                return nullptr;
            text = &*cell;
        }
        return text;
    }

    static std::string joined_lines(const cell_lines& cell) {
        std::string out;
        for (const std::string& line : cell)
            if (!line.empty())
                out += (out.empty() ? "" : " ") + line;
        return out;
    }

    office_kind kind_;
    document_text& out_;
    std::string_view only_inside_;
    int inside_ = 1;
    int depth_ = 0;
    int skip_from_ = 0;  // the depth of an element whose content is no text; 0: none
    bool text_body_ = false;
    bool in_text_ = false;
    bool in_run_properties_ = false;
    bool run_hidden_ = false;
    bool continued_cell_ = false;
    std::size_t total_ = 0;
    std::vector<bool> placeholders_;       // each open content control: showing its placeholder
    std::string style_;                    // the style being read
    std::set<std::string> hidden_styles_;  // the text styles that hide what they style
    std::vector<std::string> paragraphs_;  // open paragraphs, a text box's inside another
    std::vector<cell_lines> cells_;        // open cells, a nested table's inside another
    std::vector<int> tables_;              // open tables
    std::vector<cell_lines> row_;          // the cells of the outermost row so far
};

// The page headers of a .docx, by its relationships.
class header_finder : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name != "Relationship")
            return;
        std::string_view type = attribute(attributes, "Type");
        std::string_view target = attribute(attributes, "Target");
        bool header = type.size() >= 7 && type.substr(type.size() - 7) == "/header";
        if (header && !target.empty() && target.find("..") == std::string_view::npos && target[0] != '/')
            parts_.push_back("word/" + std::string(target));
    }
    const std::vector<std::string>& parts() const { return parts_; }

private:
    std::vector<std::string> parts_;
};

std::optional<refusal> read_docx(const zip_container& zip, document_text& out) {
    const std::string main = "word/document.xml";
    if (!zip.has(main))
        return refusal{0, "不是 .docx 文档：缺少 " + main + "（可能是改了扩展名的其他文件）"};
    office_handler handler(office_kind::docx, out);
    header_finder headers;
    if (zip.has("word/_rels/document.xml.rels"))
        if (std::optional<refusal> why = zip.parse("word/_rels/document.xml.rels", headers))
            return why;
    for (std::size_t k = 0; k < headers.parts().size() && k < 6; ++k)
        if (zip.has(headers.parts()[k]))
            if (std::optional<refusal> why = zip.parse(headers.parts()[k], handler))
                return why;
    if (std::optional<refusal> why = zip.parse(main, handler))
        return why;
    if (!handler.saw_text_body())
        return refusal{0, "不是 .docx 文档：" + main + " 里没有正文（可能是改了扩展名的其他文件）"};
    return std::nullopt;
}

std::optional<refusal> read_odt(const zip_container& zip, document_text& out) {
    if (!zip.has("content.xml"))
        return refusal{0, "不是 .odt 文档：缺少 content.xml（可能是改了扩展名的其他文件）"};
    office_handler handler(office_kind::odt, out);
    if (zip.has("styles.xml")) {
        handler.read_only_inside("header");
        if (std::optional<refusal> why = zip.parse("styles.xml", handler))
            return why;
        handler.read_only_inside("");
    }
    if (std::optional<refusal> why = zip.parse("content.xml", handler))
        return why;
    if (!handler.saw_text_body())
        return refusal{0, "不是 .odt 文字文档：content.xml 里没有正文（可能是表格或演示文稿改了扩展名）"};
    return std::nullopt;
}

std::optional<refusal> read_opened(const zip_container& zip, office_kind kind, document_text& out) {
    return kind == office_kind::docx ? read_docx(zip, out) : read_odt(zip, out);
}

}  // namespace

std::optional<refusal> read_office_file(int fd, office_kind kind, document_text& out) {
    zip_container zip(document_words);
    if (std::optional<refusal> why = zip.open_file(fd))
        return why;
    return read_opened(zip, kind, out);
}

std::optional<refusal> read_office_bytes(std::string_view bytes, office_kind kind, document_text& out) {
    zip_container zip(document_words);
    if (std::optional<refusal> why = zip.open_bytes(bytes))
        return why;
    return read_opened(zip, kind, out);
}

}  // namespace jd
