/*
 * Fills a text's named placeholders, such as {listed}, with the limits at run time; an unknown
 * name makes fmt throw.
 */
#include "companion/limits.h"

#include <fmt/format.h>

namespace jd {

std::string with_limits(std::string_view text) {
    return fmt::format(fmt::runtime(text), fmt::arg("image_bytes", image_bytes),
                       fmt::arg("data_file", data_file_name), fmt::arg("listed", listed_at_most),
                       fmt::arg("header_rows", header_rows_searched), fmt::arg("slots", slot_count));
}

}  // namespace jd
