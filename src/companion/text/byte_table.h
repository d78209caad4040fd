// Tables of bytes, for the loops that scan texts for the few bytes that
// matter to them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace jd {

// A table of the bytes for which wanted(byte) holds: a byte is then looked
// up, not compared, in the loops that scan texts for the few that matter.
using byte_table = std::array<bool, 256>;
template <typename Wanted>
constexpr byte_table table_of_bytes(Wanted wanted) {
    byte_table table{};
    for (unsigned byte = 0; byte < table.size(); ++byte)
        table[byte] = wanted(byte);
    return table;
}

// Where the first byte of the table from `from` on stands in the text, or
// the text's size.
inline std::size_t find_byte(std::string_view text, std::size_t from, const byte_table& table) {
    while (from < text.size() && !table[static_cast<unsigned char>(text[from])])
        ++from;
    return from;
}

}  // namespace jd
