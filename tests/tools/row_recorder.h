// Every call a reader or the stage makes to its sink, in the one recorder
// that the reader tests and the import fuzzer use: as lines, to compare two
// readings whole,
//   header N: note ... (each "problem: text" or "warning: text")
//   row N: [column|type|text|integer] ... problem column: text
//   problem N: text
//   skipped above N: M M
// (the column is the field's label behind the stage, the key as JSON
// gives it; the type is the cell's kind as a number, the integer "-" when
// there is none), and as the header, rows and problems apart, to look into
// one reading. A table reader is recorded through the stage: staged_recorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "companion/formats.h"
#include "companion/readers/field_stage.h"
#include "companion/readers/raw_rows.h"

class row_recorder : public jd::row_sink, public jd::keyed_sink {
public:
    struct recorded_row {
        std::size_t number = 0;
        std::map<std::string, std::string> cells;  // text by column
        std::vector<std::string> notes;            // "problem 列: text" or "warning 列: text"
    };

    bool header(std::size_t number, const std::vector<jd::raw_note>& notes) override {
        std::string line = "header " + std::to_string(number) + ":";
        for (const jd::raw_note& note : notes) {
            header_notes.push_back((is_warning(note) ? "warning: " : "problem: ") + note.text);
            line += " " + header_notes.back();
        }
        lines.push_back(line);
        header_number = number;
        return true;
    }
    bool row(const jd::raw_row& row) override {
        recorded_row recorded{row.number, {}, {}};
        std::string line = "row " + std::to_string(row.number) + ":";
        for (std::size_t f = 0; f < jd::column_count; ++f)
            if (const jd::raw_cell* cell = row.fields[f])
                line += cell_text(std::string(jd::resume_columns[f].label), *cell, recorded);
        return notes_and_row(line, row.notes, std::move(recorded));
    }
    bool row(const jd::keyed_row& row) override {
        recorded_row recorded{row.number, {}, {}};
        std::string line = "row " + std::to_string(row.number) + ":";
        for (const jd::keyed_cell& cell : row.cells)
            line += cell_text(std::string(cell.key), cell.value, recorded);
        return notes_and_row(line, row.notes, std::move(recorded));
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
    std::vector<std::string> header_notes;  // "problem: text" or "warning: text"
    std::vector<recorded_row> rows;
    std::vector<std::string> problems;   // "N: text"
    std::size_t rows_wanted = SIZE_MAX;  // the reader is asked to stop after this many rows

private:
    static std::string cell_text(const std::string& column, const jd::raw_cell& cell,
                                 recorded_row& recorded) {
        recorded.cells[column] = std::string(cell.text);
        return " [" + column + "|" + std::to_string(static_cast<int>(cell.type)) + "|" +
               std::string(cell.text) + "|" + (cell.integer ? std::to_string(*cell.integer) : "-") + "]";
    }
    bool notes_and_row(std::string line, const std::vector<jd::raw_note>& notes, recorded_row recorded) {
        for (const jd::raw_note& note : notes) {
            recorded.notes.push_back((is_warning(note) ? "warning " : "problem ") + note.column + ": " +
                                     note.text);
            line += " " + recorded.notes.back();
        }
        lines.push_back(line);
        rows.push_back(std::move(recorded));
        return rows.size() < rows_wanted;
    }
};

// A table reader's records through the stage, as import has them, into
// the recorder.
struct staged_recorder : row_recorder {
    explicit staged_recorder(bool skip_unknown = false)
        : stage(jd::field_stage::naming::labels, skip_unknown, *this) {}
    staged_recorder(const staged_recorder&) = delete;
    staged_recorder& operator=(const staged_recorder&) = delete;
    jd::field_stage stage;
};
