// A workbook's package: the parts its relationships name, from the
// package's own to the workbook part, its sheets in workbook order, and
// the parts that cells need (styles, shared strings).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "companion/zip_xml/zip_container.h"

namespace jd {

struct worksheet {
    std::string name, part;
    bool hidden = false;  // hidden from the tabs (last period's sheet, say)
    bool active = false;  // the tab the workbook opens on
};

struct workbook_package {
    std::vector<worksheet> sheets;  // the worksheets, in workbook order (chart sheets left out)
    std::string styles;             // the styles part, or empty
    std::string shared_strings;     // the shared strings part, or empty
    bool from_1904 = false;         // the date system
};

// The package read through its relationships, or why the zip is no workbook.
std::optional<refusal> read_package(const zip_container& zip, workbook_package& out);

}  // namespace jd
