#include "companion/documents/field_finder.h"

#include "companion/documents/candidates.h"
#include "companion/documents/layout.h"
#include "companion/documents/resolution.h"

namespace jd {

found_resume find_fields(const document_text& text) { return resolved(candidates_of(laid_out(text))); }

}  // namespace jd
