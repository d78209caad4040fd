// The column 附件 that export --attachments adds: the document last kept
// for each resume, as a path from where export runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/kept/kept_documents.h"
#include "companion/registers.h"

namespace jd {

class attachments {
public:
    explicit attachments(const registers& from);

    // The path of the document kept for the resume of the file'th register;
    // empty when none is.
    std::string of(std::size_t file, const struct person& resume) const;

private:
    std::vector<kept_documents> documents_;  // of each register
};

}  // namespace jd
