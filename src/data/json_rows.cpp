#include "data/json_rows.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace jd {
namespace {

// The input's bytes, one at a time, for the parser; it ends early when one
// element of the array grows beyond the limit, so that the parser never
// holds much more than that. A piece is handed over only up to the first
// byte beyond the limit, so that the limit falls at the same byte however
// the reads divide the input. Lines are counted a piece at a time, and a
// position is worked out only for a message.
class json_feed {
public:
    explicit json_feed(input_source& in) : in_(in) {}

    bool at_end() { return at_ >= piece_.size() && !next_piece(); }
    char get() const { return piece_[at_]; }
    void advance() { ++at_; }

    void mark() {
        mark_ = offset_ + at_;
        mark_line_ = line_of(at_);
    }
    bool too_long() const { return too_long_; }
    std::size_t mark_line() const { return mark_line_; }

    // The line and column of the byte read last.
    std::size_t line() { return line_of(at_ == 0 ? 0 : at_ - 1); }
    std::size_t column() const {
        std::size_t last = at_ == 0 ? 0 : at_ - 1;
        std::size_t feed = piece_.substr(0, last).rfind('\n');
        return feed == std::string_view::npos ? column_before_ + last + 1 : last - feed;
    }

private:
    bool next_piece() {
        line_of(piece_.size());
        lines_before_ += counted_lines_;
        counted_lines_ = 0;
        counted_ = 0;
        std::size_t feed = piece_.rfind('\n');
        column_before_ =
            feed == std::string_view::npos ? column_before_ + piece_.size() : piece_.size() - feed - 1;
        offset_ += piece_.size();
        too_long_ = offset_ - mark_ > row_byte_limit;
        piece_ = {};
        at_ = 0;
        if (too_long_)
            return false;
        while (unread_.empty() && in_.now() == input_source::state::reading)
            unread_ = in_.next();
        piece_ = unread_.substr(0, mark_ + row_byte_limit + 1 - offset_);
        unread_.remove_prefix(piece_.size());
        return !piece_.empty();
    }

    // The line on which the byte at this place of the current piece is; the
    // places asked for only grow, so each byte is counted once.
    std::size_t line_of(std::size_t at) {
        if (at > counted_) {
            std::string_view part = piece_.substr(counted_, at - counted_);
            counted_lines_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
            counted_ = at;
        }
        return 1 + lines_before_ + counted_lines_;
    }

    input_source& in_;
    std::string_view unread_;  // what the source gave and the parser has not been handed yet
    std::string_view piece_;   // what the parser reads now
    std::size_t at_ = 0;
    std::size_t offset_ = 0;         // input bytes before the current piece
    std::size_t lines_before_ = 0;   // line feeds among them
    std::size_t column_before_ = 0;  // bytes behind their last line feed
    std::size_t mark_ = 0;           // where the current element began
    std::size_t mark_line_ = 1;      // on which line
    std::size_t counted_ = 0;        // bytes of the current piece whose line feeds are counted
    std::size_t counted_lines_ = 0;  // those line feeds
    bool too_long_ = false;
};

class feed_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit feed_iterator(json_feed* feed = nullptr) : feed_(feed) {}
    char operator*() const { return feed_->get(); }
    feed_iterator& operator++() {
        feed_->advance();
        return *this;
    }
    bool operator==(const feed_iterator& other) const { return ended() == other.ended(); }
    bool operator!=(const feed_iterator& other) const { return !(*this == other); }

private:
    bool ended() const { return feed_ == nullptr || feed_->at_end(); }
    json_feed* feed_;
};

using json = nlohmann::json;

// Turns the parser's events into rows: depth 1 is the array, depth 2 an
// element's keys; anything deeper is skipped.
class row_events : public nlohmann::json_sax<json> {
public:
    row_events(json_feed& feed, input_source& in, row_sink& sink) : feed_(feed), in_(in), sink_(sink) {}

    bool null() override { return scalar(raw_cell::kind::other); }
    bool boolean(bool /*value*/) override { return scalar(raw_cell::kind::other); }
    bool number_integer(std::int64_t value) override { return scalar(raw_cell::kind::integer, value); }
    bool number_unsigned(std::uint64_t value) override {
        return scalar(raw_cell::kind::integer, value <= INT64_MAX
                                                   ? std::optional<long long>(static_cast<long long>(value))
                                                   : std::nullopt);
    }
    bool number_float(double /*value*/, const std::string& /*text*/) override {
        return scalar(raw_cell::kind::number);
    }
    bool string(std::string& value) override { return scalar(raw_cell::kind::text, std::nullopt, &value); }
    bool binary(json::binary_t& /*value*/) override { return scalar(raw_cell::kind::other); }
    bool key(std::string& name) override {
        if (depth_ == 2)
            key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t /*elements*/) override { return open(true); }
    bool start_array(std::size_t /*elements*/) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& error) override {
        if (in_.now() == input_source::state::failed)
            return false;
        if (feed_.too_long())
            sink_.input_problem(0, "从第 " + std::to_string(feed_.mark_line()) +
                                       " 行起的一个值超过 64 KB，这不像简历文件（一项文字最多 29 字节）");
        else
            sink_.input_problem(
                0, std::string("不是有效的 JSON（") + (error.id == 406 ? "有超出范围的数，" : "") + "第 " +
                       std::to_string(feed_.line()) + " 行第 " + std::to_string(feed_.column()) + " 列）");
        refused_ = true;
        return false;
    }

    bool refused() const { return refused_; }

private:
    bool scalar(raw_cell::kind type, std::optional<long long> integer = std::nullopt,
                std::string* text = nullptr) {
        if (depth_ == 0)
            return not_an_array();
        if (depth_ == 1)
            return element_not_an_object();
        if (depth_ == 2)
            add_cell(type, integer, text);
        return true;
    }

    bool open(bool object) {
        if (depth_ == 0 && object)
            return not_an_array();
        if (depth_ == 1) {
            feed_.mark();
            start_row(object);
        } else if (depth_ == 2) {
            add_cell(raw_cell::kind::other, std::nullopt, nullptr);
        }
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ != 1)
            return true;
        feed_.mark();
        return deliver();
    }

    bool not_an_array() {
        sink_.input_problem(0, "应当是一个 JSON 数组，每份简历一个对象");
        refused_ = true;
        return false;
    }

    bool element_not_an_object() {
        start_row(false);
        return deliver();
    }

    void start_row(bool object) {
        row_.number = next_index_++;
        row_.cells.clear();
        row_.notes.clear();
        count_ = 0;
        if (!object)
            row_.notes.push_back({false, "", "不是对象"});
    }

    void add_cell(raw_cell::kind type, std::optional<long long> integer, std::string* text) {
        if (count_ == cells_.size())
            cells_.emplace_back();
        held& cell = cells_[count_++];
        cell.key.swap(key_);
        cell.type = type;
        cell.integer = integer;
        cell.text.clear();
        if (text)
            cell.text.swap(*text);
    }

    bool deliver() {
        for (std::size_t c = 0; c < count_ && row_.notes.empty(); ++c)
            row_.cells.push_back({cells_[c].key, cells_[c].type, cells_[c].text, cells_[c].integer});
        return sink_.row(row_);
    }

    // A cell of the current element, owned here until the row is handed over.
    struct held {
        std::string key;
        raw_cell::kind type = raw_cell::kind::text;
        std::string text;
        std::optional<long long> integer;
    };

    json_feed& feed_;
    input_source& in_;
    row_sink& sink_;
    int depth_ = 0;
    std::size_t next_index_ = 0;
    std::string key_;
    std::vector<held> cells_;
    std::size_t count_ = 0;
    raw_row row_;
    bool refused_ = false;
};

}  // namespace

read_end read_json_rows(input_source& in, row_sink& sink) {
    json_feed feed(in);
    row_events events(feed, in, sink);
    json::sax_parse(feed_iterator(&feed), feed_iterator(), &events);
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    return events.refused() ? read_end::refused : read_end::finished;
}

}  // namespace jd
