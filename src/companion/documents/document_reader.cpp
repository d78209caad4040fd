#include "companion/documents/document_reader.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "companion/documents/office_text.h"
#include "companion/documents/pdf_text.h"
#include "companion/formats.h"
#include "companion/limits.h"
#include "companion/messages.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"
#include "companion/zip_xml/zip_container.h"

namespace jd {
namespace {

constexpr std::string_view no_text = "没有文字：可能是扫描件或空白页";

std::vector<std::string> split_at_tabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', from)) {
        cells.emplace_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    cells.emplace_back(line.substr(from));
    return cells;
}

// Each line of the text, without its CR, to the callback; the BOM dropped.
template <typename each_line>
void for_each_line(std::string_view text, each_line&& take) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!take(line))
            return;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

// The whole input, converted, within the bound; why not.
std::optional<std::string> read_whole(input_source& in, std::string& text) {
    for (std::string_view piece = in.next(); !piece.empty(); piece = in.next()) {
        text.append(piece);
        if (text.size() > text_byte_limit)
            return fmt::format("文字超过 {} MB：不像一份简历", text_limit_mb);
    }
    if (in.now() == input_source::state::refused)
        return in.problem();
    if (in.now() == input_source::state::failed)
        return std::string("读取失败");
    if (!is_utf8(text))
        return std::string("不是 UTF-8 文本（是 GBK 等编码时，用 --encoding 指明）");
    return std::nullopt;
}

std::optional<std::string> read_plain_text(const std::string& path, const utf8_converter* converter,
                                           document_text& out) {
    int fd = -1;
    if (std::optional<std::string> why = open_regular_file(path, fd))
        return why;
    input_source in;
    in.adopt(fd, path, converter);
    std::string text;
    if (std::optional<std::string> why = read_whole(in, text))
        return why;
    for_each_line(text, [&](std::string_view line) {
        add_line(out, split_at_tabs(line));
        return true;
    });
    return std::nullopt;
}

std::optional<std::string> read_office(const std::string& path, office_kind kind, document_text& out) {
    if (!zip_libraries_loaded())
        return std::string("读不了（缺少软件包）");
    int fd = -1;
    if (std::optional<std::string> why = open_regular_file(path, fd))
        return why;
    std::optional<refusal> why = read_office_file(fd, kind, out);
    close(fd);
    if (why)
        return why->text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read_document_text(const std::string& path, document_format format,
                                              const utf8_converter* converter, document_text& out) {
    std::optional<std::string> why;
    switch (format) {
    case document_format::docx: why = read_office(path, office_kind::docx, out); break;
    case document_format::odt: why = read_office(path, office_kind::odt, out); break;
    case document_format::pdf:
        why = xml_library_loaded() ? read_pdf_file(path, out) : std::string("读不了（缺少软件包）");
        break;
    case document_format::txt: why = read_plain_text(path, converter, out); break;
    }
    if (!why && out.lines.empty())
        why = std::string(no_text);
    return why;
}

namespace {

// The first line of a regular file, read to the text's limit at most; none
// when it is longer or the file cannot be read.
std::optional<std::string> first_line_of(int fd) {
    std::string line;
    char chunk[4096];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0 ? std::optional<std::string>(line) : std::nullopt;
        std::string_view piece(chunk, static_cast<std::size_t>(got));
        std::size_t end = piece.find('\n');
        line.append(piece.substr(0, end));
        if (end != std::string_view::npos)
            return line;
        if (line.size() > text_byte_limit)
            return std::nullopt;
    }
}

std::optional<std::string> first_line_of(const std::string& path) {
    int fd = -1;
    if (open_regular_file(path, fd))
        return std::nullopt;
    std::optional<std::string> line = first_line_of(fd);
    close(fd);
    return line;
}

}  // namespace

bool is_tab_separated_table(const std::string& path) {
    std::optional<std::string> first = first_line_of(path);
    if (!first || first->empty())
        return false;
    std::string& line = *first;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    std::vector<std::string> cells = split_at_tabs(line);
    std::size_t known = 0;
    bool id = false;
    for (const std::string& cell : cells) {
        id = id || cell == resume_columns[id_column].label;
        for (const column& each : resume_columns)
            known += cell == each.label ? 1U : 0U;
    }
    return cells.size() >= 2 && (id || known >= 2);
}

read_end read_tab_rows(input_source& in, table_sink& sink) {
    std::string text;
    if (std::optional<std::string> why = read_whole(in, text)) {
        if (in.now() == input_source::state::failed)
            return read_end::failed;
        sink.input_problem(0, *why);
        return read_end::refused;
    }
    std::size_t number = 0;
    next_step step = next_step::read_on;
    for_each_line(text, [&](std::string_view line) {
        table_record record;
        record.number = ++number;
        std::vector<std::string> cells = split_at_tabs(line);  // the record's views point into them
        for (std::size_t c = 0; c < cells.size(); ++c)
            record.cells.push_back({c, cells[c]});
        step = trimmed(line).empty() ? next_step::read_on : sink.record(record);
        return step == next_step::read_on;
    });
    if (step == next_step::read_on)
        step = sink.end_of_table();
    return step == next_step::refused ? read_end::refused : read_end::finished;
}

}  // namespace jd
