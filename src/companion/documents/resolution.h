// The last stage: the one place that chooses each field's value from its
// candidates. The strongest evidence wins (a label, a dated row, a shape,
// the title); nothing of another person's fills the candidate's fields;
// candidates of equal evidence that differ give the field's own rule (the
// latest job, the highest degree) or an empty field and a warning naming
// them. A value that came from a shape, the title or a choice is marked,
// for the clerk to check; the marks never reach the register.
#pragma once

#include "companion/documents/candidates.h"
#include "companion/documents/field_finder.h"

namespace jd {

found_resume resolved(const evidence_found& found);

}  // namespace jd
