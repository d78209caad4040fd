/*
 * Turns CSV text into records by walking it once with a scanner that holds a position and a line
 * count. read_csv asks for one record at a time until the text is used up; a record asks for its
 * fields one by one, and each field stops in front of the comma or record end, which the record
 * then consumes. A quoted field that never closes ends the whole read, with the records before it
 * kept in the outcome.
 */
#include "data/csv_reader.h"

#include <algorithm>

namespace jd {
namespace {

class csv_scanner {
public:
    explicit csv_scanner(std::string_view text) : text_(text) {}

    bool at_end() const { return at_ >= text_.size(); }
    std::size_t line() const { return line_; }

    // Reads one record; false when a quoted field never closes.
    bool record(std::vector<std::string>& fields) {
        fields.clear();
        for (;;) {
            fields.emplace_back();
            if (!field(fields.back()))
                return false;
            // The last record may lack a line end. The text "a," gives two fields, since the comma
            // starts another, empty one.
            if (at_end())
                return true;
            if (text_[at_] == ',') {
                ++at_;
                continue;
            }
            take_record_end();
            return true;
        }
    }

private:
    // Needs at_ inside the text. A CR without an LF behind it is ordinary text.
    bool record_end_here() const {
        return text_[at_] == '\n' || (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
    }

    void take_record_end() {
        at_ += text_[at_] == '\r' ? 2U : 1U;
        ++line_;
    }

    // Reads up to the comma or record end behind the field.
    bool field(std::string& out) {
        // A quote is special only as the first character. After it closes, the loop below appends
        // what follows, so "ab"c is read as abc.
        if (!at_end() && text_[at_] == '"' && !quoted(out))
            return false;
        while (!at_end() && text_[at_] != ',' && !record_end_here())
            out += text_[at_++];
        return true;
    }

    bool quoted(std::string& out) {
        for (++at_; !at_end(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    out += '"';
                    ++at_;
                    continue;
                }
                ++at_;
                return true;
            }
            // Counts line feeds inside quotes too, so that later records report their true lines.
            line_ += c == '\n';
            out += c;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

bool all_empty(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
}

}  // namespace

csv_outcome read_csv(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf")
        text.remove_prefix(3);
    csv_outcome out;
    csv_scanner scan(text);
    std::vector<std::string> fields;
    while (!scan.at_end()) {
        // Taken before record() moves the count past the lines the record spans.
        std::size_t line = scan.line();
        if (!scan.record(fields)) {
            out.error = "引号没有结束";
            out.error_line = line;
            return out;
        }
        if (!all_empty(fields))
            out.records.push_back({line, fields});
    }
    return out;
}

}  // namespace jd
