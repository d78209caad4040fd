/*
 * Builds one kept_documents for each register file, in the registers' order, so that a file's
 * index finds its own; a resume's last path is made relative where possible.
 */
#include "companion/kept/attachments.h"

#include <optional>

#include "companion/kept/relative_path.h"

namespace jd {

attachments::attachments(const registers& from) {
    for (const register_file& file : from.files)
        documents_.emplace_back(file.name);
}

std::string attachments::of(std::size_t file, const struct person& resume) const {
    std::vector<std::string> paths = documents_[file].of(resume);
    if (paths.empty())
        return "";
    std::optional<std::string> path = relative_path(".", paths.back());
    return path ? *path : paths.back();
}

}  // namespace jd
