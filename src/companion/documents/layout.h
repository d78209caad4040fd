// The first stage of finding a resume's fields: the document's lines with
// their place in it. Each line knows the section its heading opened
// (教育背景, 【工作经历】, "■ 工作经验", Education …) and whether it is
// about another person: under a heading such as 紧急联系人 or 证明人, a
// line that begins with such a label or carries a role (职务, 关系), and
// the lines of that person's name, phone or e-mail that follow it with no
// empty line or heading between; by its shape, a line that gives a name
// not the candidate's after a word of no field ("对象：王五") or before one
// in brackets ("王五（班主任）"); and what a reply quotes under its header
// block or a "wrote:" line. A line alone shaped as a section's name that is
// no known one ("进修经历") ends the work. A padded label that a PDF cut in two
// cells ("姓" and "名") is one cell again.
#pragma once

#include <string>
#include <vector>

#include "companion/documents/document_text.h"
#include "companion/documents/labels.h"

namespace jd {

struct laid_line {
    std::vector<std::string> cells;
    section in = section::none;    // the section it stands in; a heading: the one it opens
    bool heading = false;          // a heading alone on its line
    bool anothers = false;         // about another person, not the candidate
    bool uncertain = false;        // where its columns begin is not certain (a PDF's gaps)
    bool first = false;            // the document's first line, where a title stands
    bool before_sections = false;  // above the first heading: the resume's head
    bool letter_head = false;  // above a letter's greeting ("Dear …", "尊敬的…"): maybe its recipient's
};

std::vector<laid_line> laid_out(const document_text& text);

}  // namespace jd
