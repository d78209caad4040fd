// A document's text in reading order, as the documents readers give it to
// the field finder: lines, each of one or more cells. A paragraph is a line
// of one cell; a table row is a line of its cells, a merged cell once; a
// line of a PDF page is a line of the runs of words that stand apart.
#pragma once

#include <string>
#include <vector>

namespace jd {

struct text_line {
    std::vector<std::string> cells;
    // A PDF line with a gap between words that may be one blank or a
    // column's edge: where its columns begin is not certain.
    bool columns_uncertain = false;
    bool after_blank = false;  // an empty line or cell row stands before it
    bool column_start =
        false;  // the first line of a table's column read as a page's (a sidebar's body beside it)
};

struct document_text {
    std::vector<text_line> lines;
    std::vector<std::string> warnings;  // what the reader left out or could not read, for the clerk
    bool blank_waiting = false;         // the last line added was empty
};

// Adds a line of the cells, when one of them holds more than blanks: an
// empty cell keeps its place in a table's row, so that a label beside it
// takes no value from the cell after. An empty line is left out, and
// marks the line after it.
void add_line(document_text& text, std::vector<std::string> cells, bool columns_uncertain = false);

}  // namespace jd
