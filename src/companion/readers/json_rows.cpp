#include "companion/readers/json_rows.h"

#include "companion/messages.h"
#include "companion/readers/field_stage.h"
#include "companion/text/utf8_text.h"
#include "companion/text/whole_number.h"

#include <fmt/format.h>
// Not RAPIDJSON_SSE2: its scan of strings sixteen bytes at a time takes the
// control bytes 0x1a to 0x1f for text.
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace jd {
namespace {

// The parser takes a NUL for the end of the input, so the bytes it reads
// have each NUL byte of the input turned into another control byte, which it
// refuses wherever it stands, as it must refuse a NUL.
constexpr char nul_read_as = '\x01';

// What may stand between the elements, and after the array.
bool all_blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r,]") == std::string_view::npos;
}

// The input as a stream of pieces, for the parser: Peek, Take and Tell. A
// piece is handed over only up to the first byte beyond the current
// element's limit, so that the limit falls at the same byte however the
// reads divide the input, and the parser never holds much more than that.
// Lines are counted a piece at a time. For the events and the messages the
// feed also tells where the parser is.
class json_feed {
public:
    using Ch = char;

    // Begins with the bytes already read, then reads on.
    json_feed(std::string_view read, input_source& in) : unread_(read), in_(in) {}

    // The parser looks at each byte several times: these stay small.
    Ch Peek() { return at_ < piece_.size() ? piece_[at_] : next_piece(); }
    Ch Take() {
        Ch c = Peek();
        if (at_ < piece_.size())
            ++at_;
        return c;
    }
    std::size_t Tell() const { return offset_ + at_; }
    // The parser writes only to streams it is told to parse in place.
    static Ch* PutBegin() { return nullptr; }
    static void Put(Ch /*c*/) {}
    static void Flush() {}
    static std::size_t PutEnd(Ch* /*begin*/) { return 0; }

    // The current element, or the blank after it, begins here.
    void mark() {
        mark_ = Tell();
        mark_line_ = line_of(at_);
        blank_ = true;
    }
    // The parser stopped at the first byte beyond the current element's limit.
    bool too_long() const { return too_long_; }
    // Only blanks (white space, commas, closing brackets) follow the mark
    // up to where the parser stopped.
    bool blank() const { return blank_; }
    // The line of the mark.
    std::size_t mark_line() const { return mark_line_; }
    // The line and column of the byte where the parser is (one past the
    // last one at the end of the input).
    std::size_t line() { return line_of(at_); }
    std::size_t column() const {
        std::size_t feed = piece_.substr(0, at_).rfind('\n');
        return feed == std::string_view::npos ? column_before_ + at_ + 1 : at_ - feed;
    }

private:
    // Moves on to the next piece and gives its first byte, or '\0' at the end.
    [[gnu::noinline]] Ch next_piece() {
        std::size_t after_mark = mark_ < offset_ ? 0 : mark_ - offset_ + 1;
        blank_ = blank_ && all_blank(piece_.substr(std::min(after_mark, piece_.size())));
        line_of(piece_.size());
        lines_before_ += counted_lines_;
        counted_lines_ = 0;
        counted_ = 0;
        std::size_t feed = piece_.rfind('\n');
        column_before_ =
            feed == std::string_view::npos ? column_before_ + piece_.size() : piece_.size() - feed - 1;
        offset_ += piece_.size();
        piece_ = {};
        at_ = 0;
        while (unread_.empty() && in_.now() == input_source::state::reading)
            unread_ = in_.next();
        // At the limit the parser is told that the input ends; it is too
        // long only when the input goes on.
        if (offset_ - mark_ >= row_byte_limit) {
            too_long_ = !unread_.empty();
            return '\0';
        }
        std::string_view next = unread_.substr(0, mark_ + row_byte_limit - offset_);
        // A NUL is a piece of its own, read as another control byte.
        piece_ = !next.empty() && next[0] == '\0' ? std::string_view(&nul_read_as, 1)
                                                  : next.substr(0, next.find('\0'));
        unread_.remove_prefix(piece_.size());
        return piece_.empty() ? '\0' : piece_[0];
    }

    // The line on which the byte at this place of the current piece is; the
    // places asked for only grow, so each byte is counted once.
    std::size_t line_of(std::size_t at) {
        while (counted_ < at) {
            const void* feed = std::memchr(piece_.data() + counted_, '\n', at - counted_);
            if (feed == nullptr) {
                counted_ = at;
                break;
            }
            ++counted_lines_;
            counted_ = static_cast<std::size_t>(static_cast<const char*>(feed) - piece_.data()) + 1;
        }
        return 1 + lines_before_ + counted_lines_;
    }

    std::string_view unread_;  // what was read and the parser has not been handed yet
    input_source& in_;
    std::string_view piece_;         // what the parser reads now
    std::size_t at_ = 0;             // the byte of it the parser looks at
    std::size_t offset_ = 0;         // input bytes before the current piece
    std::size_t lines_before_ = 0;   // line feeds among them
    std::size_t column_before_ = 0;  // bytes behind their last line feed
    std::size_t mark_ = 0;           // where the current element began
    std::size_t mark_line_ = 1;      // on which line
    std::size_t counted_ = 0;        // bytes of the current piece whose line feeds are counted
    std::size_t counted_lines_ = 0;  // those line feeds
    bool too_long_ = false;
    bool blank_ = true;  // only blanks from the mark to the end of the pieces handed over
};

// A number as the parser hands it over, as its text: an integer when it has
// no fraction and no exponent, with its value when that fits in 64 bits.
raw_cell::kind kind_of_number(std::string_view text, std::optional<long long>& integer) {
    if (text.find_first_of(".eE") != std::string_view::npos)
        return raw_cell::kind::number;
    integer = whole_number<long long>(text);
    return raw_cell::kind::integer;
}

// Turns the parser's events into rows: depth 1 is the array, depth 2 an
// element's keys; anything deeper is skipped. Every string, key or text,
// at any depth, must be UTF-8.
class row_events {
public:
    row_events(json_feed& place, keyed_sink& sink) : place_(place), sink_(sink) {}

    bool Null() { return scalar(raw_cell::kind::other); }
    bool Bool(bool /*value*/) { return scalar(raw_cell::kind::other); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        std::optional<long long> integer;
        raw_cell::kind kind = kind_of_number(std::string_view(text, length), integer);
        return scalar(kind, integer);
    }
    bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        std::string_view value(text, length);
        return utf8(value) && scalar(raw_cell::kind::text, std::nullopt, value);
    }
    bool Key(const char* name, rapidjson::SizeType length, bool /*copy*/) {
        std::string_view key(name, length);
        if (depth_ == 2) {
            key_at_ = bytes_.size();
            bytes_.append(key);
        }
        return utf8(key);
    }
    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType /*members*/) { return close(); }
    bool EndArray(rapidjson::SizeType /*elements*/) { return close(); }
    // Numbers come as their text (RawNumber), never as values.
    static bool Int(int /*value*/) { return true; }
    static bool Uint(unsigned /*value*/) { return true; }
    static bool Int64(std::int64_t /*value*/) { return true; }
    static bool Uint64(std::uint64_t /*value*/) { return true; }
    static bool Double(double /*value*/) { return true; }

    // The parser stopped, or took an element's limit for the end of the
    // input: says why, unless these events stopped it for a reason said
    // already.
    void parse_error(rapidjson::ParseErrorCode error) {
        if (stopped_ && !not_utf8_)
            return;
        if (!not_utf8_ && place_.too_long()) {
            std::string from = fmt::format("从第 {} 行起", place_.mark_line());
            sink_.input_problem(
                0, place_.blank()
                       ? from + with_facts("有超过 {row_kb} KB 的空白，这不像简历文件")
                       : from + with_facts("的一个值超过 {row_kb} KB，这不像简历文件（一项文字最多 "
                                           "{longest_text} 字节）"));
            return;
        }
        std::string why = not_utf8_                                     ? "有不是 UTF-8 的文字，"
                          : error == rapidjson::kParseErrorNumberTooBig ? "有超出范围的数，"
                                                                        : "";
        sink_.input_problem(
            0,
            fmt::format(
                "不是有效的 JSON（{}第 {} 行第 {} 列）{}", why, place_.line(), place_.column(),
                not_utf8_ ? "；JSON 总是 UTF-8：文件若是 GBK 等编码，先用 iconv -f gbk -t utf-8 转换" : ""));
    }

    bool refused() const { return refused_; }

private:
    bool utf8(std::string_view text) {
        if (is_utf8(text))
            return true;
        not_utf8_ = true;
        refused_ = true;
        return stop();
    }

    bool scalar(raw_cell::kind type, std::optional<long long> integer = std::nullopt,
                std::string_view text = {}) {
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
            place_.mark();
            start_row(object);
        } else if (depth_ == 2) {
            add_cell(raw_cell::kind::other, std::nullopt, {});
        }
        ++depth_;
        return true;
    }

    // The end of an element, and of the array, marks the blank after it.
    bool close() {
        --depth_;
        if (depth_ > 1)
            return true;
        place_.mark();
        return depth_ == 0 || deliver();
    }

    bool not_an_array() {
        sink_.input_problem(0, "应当是一个 JSON 数组，每份简历一个对象");
        refused_ = true;
        return stop();
    }

    bool element_not_an_object() {
        start_row(false);
        return deliver();
    }

    void start_row(bool object) {
        row_.number = next_index_++;
        row_.location.assign("[").append(std::to_string(row_.number)).append("]");
        row_.notes.clear();
        bytes_.clear();
        cells_.clear();
        if (!object)
            row_.notes.push_back({raw_note::weight::row, "", "不是对象"});
    }

    // The cells' keys and texts are kept in one buffer for the row, a cell
    // as where they lie in it, until the row is handed over; the text
    // follows its key.
    void add_cell(raw_cell::kind type, std::optional<long long> integer, std::string_view text) {
        std::size_t key_size = bytes_.size() - key_at_;
        bytes_.append(text);
        cells_.push_back({key_at_, key_size, text.size(), type, integer});
    }

    bool deliver() {
        row_.cells.clear();
        std::string_view bytes = bytes_;
        for (std::size_t c = 0; c < cells_.size() && row_.notes.empty(); ++c) {
            const held& cell = cells_[c];
            row_.cells.push_back(
                {bytes.substr(cell.at, cell.key_size),
                 {cell.type, bytes.substr(cell.at + cell.key_size, cell.text_size), cell.integer, true}});
        }
        return sink_.row(row_) || stop();
    }

    bool stop() {
        stopped_ = true;
        return false;
    }

    struct held {
        std::size_t at;         // where its key begins in bytes_; its text follows
        std::size_t key_size;   //
        std::size_t text_size;  //
        raw_cell::kind type;
        std::optional<long long> integer;
    };

    json_feed& place_;
    keyed_sink& sink_;
    int depth_ = 0;
    std::size_t next_index_ = 0;
    std::string bytes_;       // the current element's keys and texts
    std::size_t key_at_ = 0;  // where the last key at depth 2 begins in it
    std::vector<held> cells_;
    keyed_row row_;
    bool stopped_ = false;   // these events stopped the parser
    bool not_utf8_ = false;  // for a string that is not UTF-8
    bool refused_ = false;   // and told the sink why
};

// Iterative: nesting costs memory on the heap, bounded by the element
// limit, never the stack. Numbers come as text, so that none is converted
// that no cell needs. Strings are checked for UTF-8 by the events, which
// costs less than the parser's own check.
constexpr unsigned parse_flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// Windows tools save text as UTF-16 after its byte order mark, in either
// byte order; neither pair of bytes can begin UTF-8.
bool begins_as_utf16(std::string_view text) {
    std::string_view start = text.substr(0, 2);
    return start == "\xff\xfe" || start == "\xfe\xff";
}

read_end parse(json_feed& feed, input_source& in, keyed_sink& sink) {
    row_events events(feed, sink);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<parse_flags>(feed, events);
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    if (in.now() == input_source::state::refused) {
        sink.input_problem(in.problem_line(), in.problem());
        return read_end::refused;
    }
    // At an element's limit the parser may also take the input for ended
    // after the array and find nothing wrong.
    bool cut_short = result.IsError() || feed.too_long();
    if (cut_short)
        events.parse_error(result.Code());
    bool bad_json = cut_short && result.Code() != rapidjson::kParseErrorTermination;
    return bad_json || events.refused() ? read_end::refused : read_end::finished;
}

}  // namespace

read_end read_json_rows(input_source& in, keyed_sink& sink) {
    std::string start = start_of(in);
    if (in.now() == input_source::state::failed)
        return read_end::failed;
    if (begins_as_utf16(start)) {
        sink.input_problem(
            0, "开头是 UTF-16 的字节顺序标记：JSON 总是 UTF-8，先用 iconv -f utf-16 -t utf-8 转换");
        return read_end::refused;
    }
    json_feed feed(without_byte_order_mark(start), in);
    return parse(feed, in, sink);
}

}  // namespace jd
