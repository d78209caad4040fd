// The documents kept for a register's resumes: each kept document whose
// text's first line names the resume it is kept for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "companion/kept/kept_place.h"
#include "record/结构体.h"

namespace jd {

class kept_documents {
public:
    // Those kept beside the data file that path names.
    explicit kept_documents(const std::string& data_file);

    // The paths, as kept_path gives them, of the documents kept for the
    // resume, in the order they were kept in.
    std::vector<std::string> of(const struct person& resume) const;

private:
    struct kept_document {
        std::string path;
        std::string header;  // its text's first line
    };
    std::multimap<std::int32_t, kept_document> by_id_;
};

}  // namespace jd
