// The two text forms of a whole register that export writes, built in one
// buffer each.
#pragma once

#include <string>

#include "companion/data_table.h"
#include "companion/export_source.h"

namespace jd {

// RFC 4180 with CRLF line ends, the header first, a resume a line in slot
// order. Unless on a terminal, the texts go out byte for byte, UTF-8 or
// not, so that nothing is lost.
std::string csv_of(const export_source& source, bool bom, bool terminal);
std::string csv_of(const table& slots, bool bom, bool terminal);  // of one register, unmasked

// One array of an object a resume, laid out exactly as nlohmann's
// ordered_json dump(2) lays it out, with a line feed at the end. Its
// strings are unicode_text's (text/unicode_text.h).
std::string json_of(const export_source& source, bool terminal);
std::string json_of(const table& slots, bool terminal);  // of one register, unmasked

}  // namespace jd
