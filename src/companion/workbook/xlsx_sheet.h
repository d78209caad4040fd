// A worksheet's rows, each that is not empty handed to the stage as it
// comes with its cells by column, and the shared strings its cells name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "companion/readers/raw_rows.h"
#include "companion/workbook/number_format.h"
#include "companion/workbook/xlsx_package.h"
#include "companion/workbook/xlsx_styles.h"
#include "companion/zip_xml/zip_container.h"

namespace jd {

// What cells need from the rest of the workbook.
struct cell_context {
    std::vector<std::string> strings;
    cell_styles styles;
    number_format general = number_format::built_in(0);
    bool from_1904 = false;
};

std::optional<refusal> read_shared_strings(const zip_container& zip, const std::string& part,
                                           std::vector<std::string>& out);

// The refusal of a workbook that the stage has told the sink already.
bool told_already(const refusal& why);

// Whether one of the sheet's first rows is a header, by the stage's test.
bool sheet_has_header(const zip_container& zip, const worksheet& sheet, const cell_context& context);

// The sheet's rows into the stage (hidden ones left out with skip_hidden,
// and said either way); its end, or why the workbook is refused.
std::optional<refusal> read_sheet(const zip_container& zip, const worksheet& sheet,
                                  const cell_context& context, table_sink& sink, bool skip_hidden = false);

}  // namespace jd
