// What export writes, in every format: the resumes of the registers in the
// order of the files, then of the slots, the hidden fields masked. Of
// several registers, each resume first names its own: a column 数据文件,
// a key "file".
#pragma once

#include <cstddef>
#include <string>

#include "companion/kept/attachments.h"
#include "companion/masking.h"
#include "companion/registers.h"

namespace jd {

struct export_source {
    const registers& from;
    const masking& mask;
    const attachments* attached = nullptr;  // with --attachments, a last column 附件 (a key "attachment")
};

// The column 附件 of the resume of the file'th register: its kept
// document's path; empty without --attachments, under a mask, or when
// none is kept.
inline std::string attachment_of(const export_source& source, std::size_t file, const struct person& resume) {
    return source.attached && !source.mask.on() ? source.attached->of(file, resume) : "";
}

}  // namespace jd
