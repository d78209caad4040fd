// Every call a reader makes to its sink, one line each, in the one form
// that the reader tests and the import fuzzer compare readings in:
//   header N: [name] [name]
//   row N in order: [column|type|text|integer] ... note column: text
//   problem N: text
// "in order" when the cells are the header's columns; the type is the
// cell's kind as a number, the integer "-" when there is none.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/readers/raw_rows.h"

class row_recorder : public jd::row_sink {
public:
    bool header(std::size_t number, const std::vector<std::string>& names) override {
        std::string line = "header " + std::to_string(number) + ":";
        for (const std::string& name : names)
            line += " [" + name + "]";
        lines.push_back(line);
        return true;
    }
    bool row(const jd::raw_row& row) override {
        std::string line = "row " + std::to_string(row.number) + (row.in_header_order ? " in order:" : ":");
        for (const jd::raw_cell& cell : row.cells)
            line += " [" + std::string(cell.column) + "|" + std::to_string(static_cast<int>(cell.type)) +
                    "|" + std::string(cell.text) + "|" +
                    (cell.integer ? std::to_string(*cell.integer) : "-") + "]";
        for (const jd::raw_note& note : row.notes)
            line += " note " + note.column + ": " + note.text;
        lines.push_back(line);
        return true;
    }
    void input_problem(std::size_t number, const std::string& text) override {
        lines.push_back("problem " + std::to_string(number) + ": " + text);
    }

    std::vector<std::string> lines;
};
