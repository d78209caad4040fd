// The second stage: every place in the laid-out lines that a field's value
// could come from, with its evidence (a label, a dated row of the
// education or work sections, a shape, the title) and whose it is. Nothing
// is chosen here; the resolution chooses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "companion/documents/layout.h"

namespace jd {

// Weakest first: a label beats a dated row, which beats a shape, which
// beats the title.
enum class evidence { title, shape, row, label };

struct candidate {
    std::size_t field = text_count;
    std::string value;    // on the register's form
    std::string written;  // as the document writes it
    evidence by = evidence::label;
    label_naming naming = label_naming::synonym;
    bool anothers = false;      // another person's: never the candidate's value
    bool mobile_label = false;  // a phone under a label that names a mobile (手机, Mobile)
    std::size_t line = 0;
};

struct school_row {
    std::string degree;  // as the statistics count it; empty: none named
    std::optional<std::string> school;
    std::optional<std::string> major;
    bool uncertain = false;  // its line may hold a higher degree than the one found
};

struct job_row {
    int year = 0;
    int month = 0;
    bool has_role = false;  // or its line may have named one: no line after it is its duty
    std::optional<std::string> company;
    std::string period;
    std::optional<std::string> duties;  // the role, or the first line of duties
    bool uncertain = false;
};

struct evidence_found {
    std::vector<candidate> candidates;
    std::vector<school_row> schools;
    std::vector<job_row> jobs;
    std::vector<std::string> ids;          // the digits beside 编号
    std::vector<std::string> warnings;     // what was written beside a label and is no value of its field
    std::vector<std::string> in_progress;  // degrees not yet held (本科在读)
    bool unread_dates = false;             // a line of the work section began with dates not read
    std::vector<std::pair<int, int>> unsure_job_starts;  // year, month (0: none) of lines like a job's
};

evidence_found candidates_of(const std::vector<laid_line>& lines);

}  // namespace jd
