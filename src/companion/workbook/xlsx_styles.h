// A workbook's styles part, for the one thing a reader needs of it: the
// number format of each cell style.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "companion/workbook/number_format.h"
#include "companion/zip_xml/zip_container.h"

namespace jd {

struct cell_styles {
    std::vector<number_format> formats;
    std::vector<std::size_t> styles;  // by cell style index, its format's
};

std::optional<refusal> read_styles(const zip_container& zip, const std::string& part, cell_styles& out);

}  // namespace jd
