#include "companion/readers/csv_rows.h"

#include "companion/messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "record/text_fields.h"

namespace jd {
namespace {

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

class csv_parser {
public:
    explicit csv_parser(row_sink& sink) : sink_(sink) {}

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
        flush_partial_byte_order_mark();
        if (state_ == state::quoted) {
            sink_.input_problem(start_line_, "引号没有结束");
            refused_ = true;
            return false;
        }
        if (in_record_ && !end_record())
            return false;
        if (!header_seen_ && !above_.empty())
            return header_from_above();
        if (!header_seen_) {
            sink_.input_problem(0, "没有表头：第一行应当是列名");
            refused_ = true;
            return false;
        }
        return true;
    }

    bool refused() const { return refused_; }

private:
    enum class state { field_start, unquoted, quoted, quote_in_quoted, after_cr };

    bool at_record_start() const {
        return !in_record_ && state_ == state::field_start && bom_seen_ == byte_order_mark.size();
    }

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
        cells_.clear();
        bool empty = true;
        for (const char* comma = find(line, ','); comma; comma = find(line, ',')) {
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

    static const char* find(std::string_view text, char c) {
        return text.empty() ? nullptr : static_cast<const char*>(std::memchr(text.data(), c, text.size()));
    }

    bool take(char c) {
        if (bom_seen_ < byte_order_mark.size()) {
            if (c == byte_order_mark[bom_seen_]) {
                ++bom_seen_;
                return true;
            }
            flush_partial_byte_order_mark();
        }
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
        if (!in_record_ || bom_seen_ < byte_order_mark.size())
            return 0;
        std::size_t end = i;
        if (state_ == state::quoted) {
            while (end < text.size() && text[end] != '"')
                ++end;
        } else if (state_ == state::unquoted || (state_ == state::field_start && text[i] != '"')) {
            while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != '\r')
                ++end;
        }
        return end - i;
    }

    bool count_bytes(std::size_t n) {
        record_bytes_ += n;
        if (record_bytes_ <= row_byte_limit)
            return true;
        sink_.input_problem(
            start_line_,
            with_facts("一条记录超过 {row_kb} KB，这不像简历文件（一项文字最多 {longest_text} 字节）"));
        refused_ = true;
        return false;
    }

    // The bytes that looked like the start of a byte order mark were text.
    void flush_partial_byte_order_mark() {
        std::size_t matched = bom_seen_;
        if (matched == byte_order_mark.size())
            return;
        bom_seen_ = byte_order_mark.size();
        if (matched == 0)
            return;
        start_record();
        field().append(byte_order_mark.substr(0, matched));
        state_ = state::unquoted;
        record_bytes_ = matched;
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
        if (c == ',') {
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

    // The record in cells_: the header, or a row named by it.
    bool deliver() { return header_seen_ ? deliver_row(start_line_) : look_for_header(); }

    // The first record with a cell 编号 among the first ones is the header,
    // and those above it are left out. Until one is found they are held.
    bool look_for_header() {
        bool has_id = std::find(cells_.begin(), cells_.end(), id_label) != cells_.end();
        if (!has_id) {
            above_.push_back({start_line_, std::vector<std::string>(cells_.begin(), cells_.end())});
            return above_.size() < header_search_rows || header_from_above();
        }
        std::vector<std::size_t> skipped;
        for (const held_record& held : above_)
            skipped.push_back(held.line);
        above_.clear();
        if (!skipped.empty())
            sink_.skipped(start_line_, skipped);
        return take_header(start_line_);
    }

    // None of the first records has a cell 编号: the first is the header
    // all the same, and the others are rows.
    bool header_from_above() {
        std::vector<held_record> held = std::move(above_);
        above_.clear();
        return std::all_of(held.begin(), held.end(), [&](const held_record& one) {
            cells_.assign(one.fields.begin(), one.fields.end());
            return header_seen_ ? deliver_row(one.line) : take_header(one.line);
        });
    }

    bool take_header(std::size_t line) {
        header_seen_ = true;
        header_.assign(cells_.begin(), cells_.end());
        return sink_.header(line, header_);
    }

    bool deliver_row(std::size_t line) {
        row_.number = line;
        set_line_location(row_);
        row_.notes.clear();
        row_.in_header_order = cells_.size() == header_.size();
        if (!row_.in_header_order) {
            row_.cells.clear();
            row_.notes.push_back({false, "",
                                  "有 " + std::to_string(cells_.size()) + " 个字段，表头有 " +
                                      std::to_string(header_.size()) + " 个"});
            return sink_.row(row_);
        }
        // The cells keep the header's names from row to row; only their texts change.
        if (row_.cells.size() != header_.size())
            for (const std::string& name : header_)
                row_.cells.push_back({name, raw_cell::kind::text, {}, std::nullopt});
        for (std::size_t f = 0; f < cells_.size(); ++f)
            row_.cells[f].text = cells_[f];
        return sink_.row(row_);
    }

    row_sink& sink_;
    state state_ = state::field_start;
    std::size_t bom_seen_ = 0;         // bytes of a byte order mark seen at the start
    std::size_t line_ = 1;             // the line the parser is on
    bool in_record_ = false;           // a byte of the current record was read
    std::size_t start_line_ = 1;       // the line the current record started on
    std::size_t record_bytes_ = 0;     // its bytes so far
    std::vector<std::string> fields_;  // its fields, read byte by byte; only the first count_ hold it
    std::size_t count_ = 0;
    std::vector<std::string_view> cells_;  // the record's fields, as handed on
    bool header_seen_ = false;
    struct held_record {
        std::size_t line;
        std::vector<std::string> fields;
    };
    std::vector<held_record> above_;  // the records read while the header is looked for
    std::vector<std::string> header_;
    raw_row row_;
    bool refused_ = false;
};

}  // namespace

read_end read_csv_rows(input_source& in, row_sink& sink) {
    csv_parser parser(sink);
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
