// How the cells of an .xlsx workbook hold their values, and how each
// becomes the text a spreadsheet shows for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jd {

// The text with the workbook format's escapes _xHHHH_ (a UTF-16 code unit,
// how a workbook holds control characters) turned back into characters;
// _x005F_ escapes the underscore of a literal "_xHHHH_".
std::string unescaped_text(std::string_view stored);

// What a text about to be written needs beyond the control characters
// that libxlsxwriter escapes: a literal "_xHHHH_" keeps its underscore
// escaped, so that it reads back as it was, and U+FFFE and U+FFFF, which
// XML cannot hold, become escapes.
std::string escaped_text(std::string_view text);

// A finite value as its shortest decimal that reads back as it, as
// std::to_chars writes it: integers in fixed notation ("-0" for negative
// zero), the others in fixed or scientific, whichever is shorter.
std::string decimal_text(double value);

// A number cell's stored value as its shortest decimal that reads back to
// the same value, integers without a fraction or exponent; empty when the
// value is not a number.
std::optional<std::string> number_text(std::string_view stored);

// The column of a cell reference such as "AB12": 1 for A, 28 for AB; 0
// when the reference does not start with a column within A to XFD.
int column_of_reference(std::string_view reference);

}  // namespace jd
