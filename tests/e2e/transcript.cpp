/*
 * Turns bytes into text that can be read and compared, and such text back into bytes. Program
 * output becomes a transcript, a written script becomes input, and a data file becomes a
 * description or is built from one. Bytes that would not show plainly become marks such as «x07»:
 * mark_character writes them for output and file fields alike, and unmark_bytes undoes them.
 * describe_file and file_from_description share one table of fields, so they agree on where each
 * value lies.
 */
#include "transcript.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Cursor home, erase the screen, erase the scrollback. Only this whole run counts as a clear; any
// other escape sequence shows its ESC as «x1B».
constexpr std::string_view clear_bytes = "\033[H\033[2J\033[3J";

std::string hex_mark(unsigned char c) {
    // The mark takes 7 bytes, « and » being two each in UTF-8, and the closing NUL fills the
    // eighth.
    char buf[8];
    std::snprintf(buf, sizeof buf, "«x%02X»", c);
    return buf;
}

// Length of the valid UTF-8 character at text[i], or 0 if none starts there.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so none of
    // them starts a character; nor does a continuation byte, 80 to BF.
    std::size_t len = c < 0x80                ? 1
                      : c >= 0xC2 && c < 0xE0 ? 2
                      : c >= 0xE0 && c < 0xF0 ? 3
                      : c >= 0xF0 && c < 0xF5 ? 4
                                              : 0;
    // A character cut off by the end of the text counts as none, which also keeps the loop below
    // inside the text.
    if (len == 0 || i + len > text.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return len;
}

// True for a bidirectional control, which would reorder the text around
// it on a terminal or in an editor: U+061C, U+200E, U+200F, U+202A-U+202E
// and U+2066-U+2069.
bool bidi_control(std::string_view character) {
    static constexpr std::string_view controls[] = {
        "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
        "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"};
    for (std::string_view control : controls)
        if (character == control)
            return true;
    return false;
}

// Copies text[i] on, one character, escaping bytes that are not valid
// UTF-8, each byte of a C1 or bidirectional control, and bytes that
// escape() picks; returns the bytes consumed.
template <typename Escape>
std::size_t mark_character(std::string_view text, std::size_t i, std::string& out, Escape escape) {
    std::size_t len = utf8_length(text, i);
    auto c = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are the bytes C2 80 to C2 9F.
    bool c1_control = len == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (len == 0 || c1_control || bidi_control(text.substr(i, len)) || (len == 1 && escape(c, i))) {
        out += hex_mark(c);
        // One byte even for a longer character: the bytes after it start no character, so they get
        // marks in turn. U+200E comes out as «xE2»«x80»«x8E».
        return 1;
    }
    out.append(text.substr(i, len));
    return len;
}

struct field_layout {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// Byte ranges in a record of 300, from 4 to 299 without a gap; the id in bytes 0 to 3 is treated
// apart, as a number. pad is listed so that a stray byte there shows.
const field_layout fields[] = {
    {"name", 4, 20},           {"sex", 24, 15},           {"born", 39, 15},       {"number", 54, 15},
    {"email", 69, 20},         {"max_study", 89, 20},     {"school", 109, 20},    {"major", 129, 20},
    {"work_year", 149, 20},    {"think", 169, 20},        {"advantage", 189, 20}, {"company_name", 209, 20},
    {"company_time", 229, 20}, {"company_work", 249, 20}, {"tip", 269, 30},       {"pad", 299, 1},
};

// Field bytes in a description: UTF-8 text as it is; control bytes, bytes
// that are not UTF-8, the separator '|' and a space at either end as «xHH».
std::string field_bytes(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();)
        i += mark_character(bytes, i, out, [&](unsigned char c, std::size_t at) {
            bool edge_space = c == ' ' && (at == 0 || at + 1 == bytes.size());
            return c < 0x20 || c == 0x7f || c == '|' || edge_space;
        });
    return out;
}

// Replaces each «xHH» in text by its byte.
std::string unmark_bytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A mark such as «x0A» is seven bytes: two for «, one for x, two digits, two for ». Text
        // of another shape is copied byte by byte.
        if (text.compare(i, 3, "«x") == 0 && i + 6 <= text.size() && text.compare(i + 5, 2, "»") == 0) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 3, 2)), nullptr, 16));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Gives one part more than there are separators and keeps empty ones: "a\n" becomes "a" and "".
// sep must not be empty, or the search would never move on.
std::vector<std::string> split(std::string_view text, std::string_view sep) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(sep, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + sep.size();
    }
}

}  // namespace

std::string transcript_of(std::string_view output) {
    std::string out;
    for (std::size_t i = 0; i < output.size();) {
        // Tried before single characters, or the ESC would be marked. The added line feed starts
        // each new screen on its own line.
        if (output.compare(i, clear_bytes.size(), clear_bytes) == 0) {
            out += "«clear»\n";
            i += clear_bytes.size();
            continue;
        }
        i += mark_character(output, i, out, [](unsigned char c, std::size_t) {
            return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7f;
        });
    }
    // Shows where the output stops: after a last line without a line feed, the mark stands on that
    // same line.
    return out + "«end»\n";
}

std::string script_bytes(std::string_view script) {
    std::string out;
    for (std::string line : split(script, "\n")) {
        // A note from ⟵ on is cut with the blanks before it; on a line without a note, blanks at
        // the end are input and stay. Cutting first lets «nolf» stand in front of a note.
        std::size_t comment = line.find("⟵");
        if (comment != std::string::npos) {
            line.erase(comment);
            line.erase(line.find_last_not_of(" \t") + 1);
        }
        bool line_feed = true;
        if (line.size() >= 8 && line.compare(line.size() - 8, 8, "«nolf»") == 0) {
            line.erase(line.size() - 8);
            line_feed = false;
        }
        // «repeat 3 ab» becomes ababab. The 9 skips «repeat and its space, the 2 the closing ».
        // The first » ends the text, and the search starts over until no repeat is left.
        for (std::size_t at; (at = line.find("«repeat ")) != std::string::npos;) {
            std::size_t end = line.find("»", at);
            std::string words = line.substr(at + 9, end - at - 9);
            std::size_t space = words.find(' ');
            std::size_t count = std::stoul(words.substr(0, space));
            std::string text = space == std::string::npos ? "" : words.substr(space + 1);
            std::string repeated;
            for (std::size_t k = 0; k < count; ++k)
                repeated += text;
            line.replace(at, end + 2 - at, repeated);
        }
        // Comes last, so that bytes made from marks are not taken for a note or a repeat.
        out += unmark_bytes(line);
        if (line_feed)
            out += '\n';
    }
    // The script's own last line feed ends its last line; it adds none.
    if (!script.empty() && script.back() == '\n' && !out.empty())
        out.pop_back();
    return out;
}

std::string describe_file(std::string_view bytes) {
    std::string out = "size " + std::to_string(bytes.size()) + "\n";
    // A last record cut short is described as if filled up with NULs: 450 bytes give slots 0 and
    // 1. Slots of nothing but NULs are left out, and the size line lets them be made again.
    for (std::size_t k = 0; k * 300 < bytes.size(); ++k) {
        std::string_view rec = bytes.substr(k * 300, 300);
        if (rec.find_first_not_of('\0') == std::string_view::npos)
            continue;
        std::string padded(rec);
        padded.resize(300, '\0');
        std::uint32_t id = 0;
        for (std::size_t b = 0; b < 4; ++b)
            id |= std::uint32_t{static_cast<unsigned char>(padded[b])} << (8 * b);
        out += "slot " + std::to_string(k) + " | id " + std::to_string(static_cast<std::int32_t>(id));
        for (const field_layout& f : fields) {
            std::string_view value = std::string_view(padded).substr(f.offset, f.width);
            // NULs at the end are dropped, but one between other bytes shows as «x00», so
            // leftovers behind a terminator are seen.
            std::size_t last = value.find_last_not_of('\0');
            if (last != std::string_view::npos)
                out += std::string(" | ") + f.name + " " + field_bytes(value.substr(0, last + 1));
        }
        out += "\n";
    }
    return out;
}

std::string file_from_description(std::string_view description) {
    std::string bytes;
    for (const std::string& line : split(description, "\n")) {
        if (line.empty())
            continue;
        if (line.rfind("size ", 0) == 0) {
            // Has to come before the slot lines: it sets the length and clears the bytes, and
            // slots write only within that length.
            bytes.assign(std::stoul(line.substr(5)), '\0');
            continue;
        }
        std::vector<std::string> parts = split(line, " | ");
        if (parts[0].rfind("slot ", 0) != 0)
            throw std::runtime_error("not a slot line: " + line);
        std::size_t base = 300 * std::stoul(parts[0].substr(5));
        std::string record(300, '\0');
        for (std::size_t p = 1; p < parts.size(); ++p) {
            std::size_t space = parts[p].find(' ');
            std::string name = parts[p].substr(0, space);
            std::string value = space == std::string::npos ? "" : unmark_bytes(parts[p].substr(space + 1));
            if (name == "id") {
                // A negative id wraps round: -2 becomes 0xfffffffe, stored as fe ff ff ff.
                auto id = static_cast<std::uint32_t>(std::stol(value));
                for (std::size_t b = 0; b < 4; ++b)
                    record[b] = static_cast<char>(id >> (8 * b));
                continue;
            }
            const field_layout* f = nullptr;
            for (const field_layout& candidate : fields)
                if (name == candidate.name)
                    f = &candidate;
            // The width is checked after marks are undone, so «x00» counts as one byte. A value
            // may fill its field with no NUL behind it, but not run into the next.
            if (!f || value.size() > f->width)
                throw std::runtime_error("bad field in: " + line);
            record.replace(f->offset, value.size(), value);
        }
        // Stops at the file's size: with 450 bytes, slot 1 gives its first 150. The whole record
        // is copied, so fields not named become NULs even where an earlier line had set them.
        for (std::size_t b = 0; b < 300 && base + b < bytes.size(); ++b)
            bytes[base + b] = record[b];
    }
    return bytes;
}
