// JSON read as a stream through the parser's event interface: an array with
// one object a resume, each key a column.
#pragma once

#include "companion/readers/input_source.h"
#include "companion/readers/raw_rows.h"

#include <cstddef>

namespace jd {

// Each element of the top-level array is a row numbered by its index from
// 0; an element that is not an object is a row with that problem. A value
// nested in an object is a cell of kind other. Invalid JSON, a top level
// that is no array and an element too long for a resume stop the reading.
read_end read_json_rows(input_source& in, keyed_sink& sink);

}  // namespace jd
