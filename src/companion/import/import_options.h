// What an import is asked to do: the subcommand's options, which the
// import's target and checks take.
#pragma once

#include <string>
#include <vector>

#include "record/datafile.h"

namespace jd {

struct import_options {
    std::string format;    // "csv", "json", "xlsx" (the formats' table), or empty: from the input's extension
    std::string encoding;  // the CSV's encoding for iconv; empty for UTF-8
    bool replace = false;  // an existing target becomes the imported resumes alone
    bool merge = false;    // an existing target keeps its resumes; imported ones fill empty slots
    bool cut = false;      // too long texts are cut, not refused
    bool join_lines = false;    // line breaks inside a text become spaces
    bool skip_unknown = false;  // columns and keys that are not the register's are left out
    bool trim = false;          // blanks are taken off both ends of every text
    bool dates = false;         // typed birth dates are rewritten on the register's template
    bool all = false;           // every warning said, not only the first of each kind
    bool force = false;         // write beside a running register, or over a file that is no data file
    std::string separator;      // the CSV's separator: ",", ";" or "tab"; empty: found from the header
    bool skip_hidden = false;   // a workbook's hidden rows are left out
    std::string sheet;          // the sheet of each workbook read, by name or place; empty: found
    std::string into = data_file_name;  // the target
    bool dry_run = false;               // everything checked, what would be written shown, nothing written
    bool skip_unreadable = false;       // documents that cannot be read are named and left out
    bool no_keep = false;               // documents are not kept beside the register
    std::vector<std::string> inputs;    // paths, folders of documents, or "-" for standard input
};

}  // namespace jd
