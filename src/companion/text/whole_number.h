// A number written as the whole of a text, read with std::from_chars.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace jd {

// The text as a Number: none when it is empty, holds anything but the
// number, or the value does not fit. As std::from_chars reads: no blanks,
// no plus, an integer in the base given, a floating-point number in the
// general format ("inf" and "nan" too).
template <typename Number>
std::optional<Number> whole_number(std::string_view text, int base = 10) {
    Number value{};
    const char* last = text.data() + text.size();
    std::from_chars_result read{};
    if constexpr (std::is_floating_point_v<Number>)
        read = std::from_chars(text.data(), last, value);
    else
        read = std::from_chars(text.data(), last, value, base);
    if (text.empty() || read.ec != std::errc() || read.ptr != last)
        return std::nullopt;
    return value;
}

}  // namespace jd
