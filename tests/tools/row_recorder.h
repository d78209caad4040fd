// Every call a reader makes to its sink, in the one recorder that the reader
// tests and the import fuzzer use: as lines, to compare two readings whole,
//   header N: [name] [name]
//   row N in order: [column|type|text|integer] ... problem column: text
//   problem N: text
//   skipped above N: M M
// ("in order" when the cells are the header's columns; the type is the
// cell's kind as a number, the integer "-" when there is none), and as the
// header, rows and problems apart, to look into one reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "companion/readers/raw_rows.h"

class row_recorder : public jd::row_sink {
public:
    struct recorded_row {
        std::size_t number = 0;
        std::map<std::string, std::string> cells;  // text by column
        std::vector<std::string> notes;            // "problem 列: text" or "warning 列: text"
    };

    bool header(std::size_t number, const std::vector<std::string>& names) override {
        std::string line = "header " + std::to_string(number) + ":";
        for (const std::string& name : names)
            line += " [" + name + "]";
        lines.push_back(line);
        header_number = number;
        columns = names;
        return true;
    }
    bool row(const jd::raw_row& row) override {
        std::string line = "row " + std::to_string(row.number) + (row.in_header_order ? " in order:" : ":");
        recorded_row recorded{row.number, {}, {}};
        for (const jd::raw_cell& cell : row.cells) {
            line += " [" + std::string(cell.column) + "|" + std::to_string(static_cast<int>(cell.type)) +
                    "|" + std::string(cell.text) + "|" +
                    (cell.integer ? std::to_string(*cell.integer) : "-") + "]";
            recorded.cells[std::string(cell.column)] = std::string(cell.text);
        }
        for (const jd::raw_note& note : row.notes) {
            recorded.notes.push_back((note.warning ? "warning " : "problem ") + note.column + ": " +
                                     note.text);
            line += " " + recorded.notes.back();
        }
        lines.push_back(line);
        rows.push_back(std::move(recorded));
        return rows.size() < rows_wanted;
    }
    void input_problem(std::size_t number, const std::string& text) override {
        lines.push_back("problem " + std::to_string(number) + ": " + text);
        problems.push_back(std::to_string(number) + ": " + text);
    }
    void skipped(std::size_t header_number, const std::vector<std::size_t>& numbers) override {
        std::string line = "skipped above " + std::to_string(header_number) + ":";
        for (std::size_t number : numbers)
            line += " " + std::to_string(number);
        lines.push_back(line);
    }

    std::vector<std::string> lines;
    std::size_t header_number = 0;
    std::vector<std::string> columns;
    std::vector<recorded_row> rows;
    std::vector<std::string> problems;   // "N: text"
    std::size_t rows_wanted = SIZE_MAX;  // the reader is asked to stop after this many rows
};
