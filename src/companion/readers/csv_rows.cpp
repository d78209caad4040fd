#include "companion/readers/csv_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "companion/messages.h"
#include "companion/readers/field_stage.h"

namespace jd {
namespace {

class csv_parser {
public:
    csv_parser(table_sink& sink, char separator) : sink_(sink), separator_(separator) {}

    // Takes the next piece of the text; false when the reading is to stop.
    // A simple record is taken whole; runs of plain bytes inside a field are
    // taken at once.
    bool feed(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (at_record_start()) {
                bool go_on = true;
                std::size_t taken = simple_record(text.substr(i), go_on);
                if (!go_on)
                    return false;
                if (taken > 0) {
                    i += taken;
                    continue;
                }
            }
            std::size_t run = plain_run(text, i);
            if (run > 0) {
                if (!count_bytes(run))
                    return false;
                std::string_view part = text.substr(i, run);
                field().append(part);
                if (state_ == state::quoted)
                    line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
                else
                    state_ = state::unquoted;
                i += run;
                continue;
            }
            if (!take(text[i++]))
                return false;
        }
        return true;
    }

    // The end of the text: the last record, or the quote that never closed.
    bool finish() {
        if (state_ == state::quoted) {
            sink_.input_problem(record_row_, "引号没有结束" + line_said());
            refused_ = true;
            return false;
        }
        if (in_record_ && !end_record())
            return false;
        if (!went_on(sink_.end_of_table()))
            return false;
        if (!sink_.has_header()) {
            sink_.input_problem(0, "没有表头：第一行应当是列名");
            refused_ = true;
            return false;
        }
        return true;
    }

    bool refused() const { return refused_; }

private:
    enum class state { field_start, unquoted, quoted, quote_in_quoted, after_cr };

    bool at_record_start() const { return !in_record_ && state_ == state::field_start; }

    // Most records are one line of the piece without a quote, and without a
    // CR but one before the LF. Such a record is split at its commas with
    // memchr and handed on as views of the piece, copied nowhere; it counts
    // its bytes and lines as the byte-by-byte reading would. The bytes
    // taken, or 0 when the record needs the byte-by-byte reading. No byte is
    // searched twice: a record read byte by byte goes on to the LF found or
    // beyond, or ends at a CR, after which no record starts before an LF.
    std::size_t simple_record(std::string_view rest, bool& go_on) {
        const char* feed = find(rest, '\n');
        if (!feed)
            return 0;
        std::string_view line = rest.substr(0, static_cast<std::size_t>(feed - rest.data()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // + 1: the CR or LF that ends it counts towards the limit
        if (line.size() + 1 > row_byte_limit || find(line, '"') || find(line, '\r'))
            return 0;
        start_line_ = line_++;
        record_row_ = ++rows_;
        cells_.clear();
        bool empty = true;
        for (const char* comma = find(line, separator_); comma; comma = find(line, separator_)) {
            auto length = static_cast<std::size_t>(comma - line.data());
            cells_.push_back(line.substr(0, length));
            empty = empty && length == 0;
            line.remove_prefix(length + 1);
        }
        cells_.push_back(line);
        if (!empty || !line.empty())
            go_on = deliver();
        return static_cast<std::size_t>(feed - rest.data()) + 1;
    }

    // The text's line the record starts on, said where a spreadsheet shows
    // it in a row of another number: a record before it had a line break.
    std::string line_said() const {
        return start_line_ == record_row_ ? std::string() : fmt::format("（文本第 {} 行起）", start_line_);
    }

    static const char* find(std::string_view text, char c) {
        return text.empty() ? nullptr : static_cast<const char*>(std::memchr(text.data(), c, text.size()));
    }

    bool take(char c) {
        if (state_ == state::after_cr) {
            state_ = state::field_start;
            if (c == '\n')
                return true;
        }
        if (!in_record_)
            start_record();
        if (!count_bytes(1))
            return false;
        switch (state_) {
        case state::quoted: return in_quotes(c);
        case state::quote_in_quoted:
            if (c == '"') {
                field().push_back('"');
                state_ = state::quoted;
                return true;
            }
            state_ = state::unquoted;
            return outside_quotes(c);
        case state::field_start:
            if (c == '"') {
                state_ = state::quoted;
                return true;
            }
            return outside_quotes(c);
        default: return outside_quotes(c);
        }
    }

    // How many bytes from i on are plain text of the current field: inside
    // quotes up to the next quote, outside up to a comma or a line break.
    std::size_t plain_run(std::string_view text, std::size_t i) const {
        if (!in_record_)
            return 0;
        std::size_t end = i;
        if (state_ == state::quoted) {
            while (end < text.size() && text[end] != '"')
                ++end;
        } else if (state_ == state::unquoted || (state_ == state::field_start && text[i] != '"')) {
            while (end < text.size() && text[end] != separator_ && text[end] != '\n' && text[end] != '\r')
                ++end;
        }
        return end - i;
    }

    bool count_bytes(std::size_t n) {
        record_bytes_ += n;
        if (record_bytes_ <= row_byte_limit)
            return true;
        sink_.input_problem(record_row_, with_facts("一条记录超过 {row_kb} KB，这不像简历文件（一项文字最多 "
                                                    "{longest_text} 字节）") +
                                             line_said());
        refused_ = true;
        return false;
    }

    bool in_quotes(char c) {
        if (c == '"')
            state_ = state::quote_in_quoted;
        else
            field().push_back(c);
        line_ += c == '\n';
        return true;
    }

    bool outside_quotes(char c) {
        if (c == separator_) {
            next_field();
            return true;
        }
        if (c == '\n' || c == '\r') {
            bool go_on = end_record();
            state_ = c == '\r' ? state::after_cr : state::field_start;
            return go_on;
        }
        field().push_back(c);
        state_ = state::unquoted;
        return true;
    }

    void start_record() {
        in_record_ = true;
        start_line_ = line_;
        record_row_ = ++rows_;
        record_bytes_ = 0;
        count_ = 0;
        next_field();
    }

    void next_field() {
        if (count_ == fields_.size())
            fields_.emplace_back();
        fields_[count_++].clear();
        state_ = state::field_start;
    }

    std::string& field() { return fields_[count_ - 1]; }

    bool end_record() {
        in_record_ = false;
        ++line_;
        cells_.clear();
        bool empty = true;
        for (std::size_t f = 0; f < count_; ++f) {
            cells_.emplace_back(fields_[f]);
            empty = empty && fields_[f].empty();
        }
        return empty || deliver();
    }

    // The record in cells_, handed on.
    bool deliver() {
        record_.number = record_row_;
        record_.line = start_line_ != record_row_ ? start_line_ : 0;
        record_.cells.clear();
        for (std::size_t f = 0; f < cells_.size(); ++f)
            record_.cells.push_back({f, cells_[f]});
        return went_on(sink_.record(record_));
    }

    bool went_on(next_step step) {
        refused_ = refused_ || step == next_step::refused;
        return step == next_step::read_on;
    }

    table_sink& sink_;
    char separator_;
    state state_ = state::field_start;
    std::size_t line_ = 1;             // the line the parser is on
    bool in_record_ = false;           // a byte of the current record was read
    std::size_t start_line_ = 1;       // the line the current record started on
    std::size_t rows_ = 0;             // the records begun, each a spreadsheet's row
    std::size_t record_row_ = 1;       // the current record's row
    std::size_t record_bytes_ = 0;     // its bytes so far
    std::vector<std::string> fields_;  // its fields, read byte by byte; only the first count_ hold it
    std::size_t count_ = 0;
    std::vector<std::string_view> cells_;  // the record's fields, as handed on
    table_record record_;
    bool refused_ = false;
};

// What follows the input's start up to its first lines, for the separator
// to be found in: as many as the header is looked for in, within the limit
// of a row.
std::string first_lines(input_source& in) {
    std::string more;
    while (in.now() == input_source::state::reading && more.size() < row_byte_limit &&
           static_cast<std::size_t>(std::count(more.begin(), more.end(), '\n')) < header_search_rows)
        more += in.next();
    return more;
}

// The separator (comma, semicolon, tab) that splits one of the first
// lines into fields of which one names the id; 0 when none does. The lines
// are looked at within the limit of a row, whatever was read beyond it.
char separator_of(std::string_view text) {
    text = text.substr(0, row_byte_limit);
    for (char separator : {',', ';', '\t'}) {
        std::string_view rest = text;
        for (std::size_t line = 0; line < header_search_rows && !rest.empty(); ++line) {
            std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view record = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            for (std::size_t at = 0; at <= record.size();) {
                std::size_t next = std::min(record.find(separator, at), record.size());
                std::string_view field = record.substr(at, next - at);
                if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                    field = field.substr(1, field.size() - 2);
                if (names_the_id(field))
                    return separator;
                at = next + 1;
            }
        }
    }
    return 0;
}

}  // namespace

read_end read_csv_rows(input_source& in, table_sink& sink, char separator) {
    std::string start = start_of(in);
    std::string_view text = without_byte_order_mark(start);
    if (separator == 0) {
        start += first_lines(in);
        text = without_byte_order_mark(start);
        separator = separator_of(text);
        if (separator == 0) {
            sink.input_warning(
                with_facts("前 {header_rows} 行里用逗号、分号或制表符分开，都没有一格是“编号”：按逗号读"));
            separator = ',';
        }
    }
    csv_parser parser(sink, separator);
    if (!parser.feed(text))
        return parser.refused() ? read_end::refused : read_end::finished;
    for (std::string_view piece = in.next(); !piece.empty() || in.now() == input_source::state::reading;
         piece = in.next())
        if (!parser.feed(piece))
            return parser.refused() ? read_end::refused : read_end::finished;
    switch (in.now()) {
    case input_source::state::failed: return read_end::failed;
    case input_source::state::refused:
        sink.input_problem(in.problem_line(), in.problem());
        return read_end::refused;
    default: break;
    }
    parser.finish();
    return parser.refused() ? read_end::refused : read_end::finished;
}

}  // namespace jd
