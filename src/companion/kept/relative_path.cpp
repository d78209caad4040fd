/*
 * Finds the way from a folder to a file by comparing their resolved paths part by part: shared
 * leading folders are dropped, each folder left on the first side becomes "../", and the rest of
 * the second is appended.
 */
#include "companion/kept/relative_path.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace jd {
namespace {

std::optional<std::string> resolved(const std::string& path) {
    char real[PATH_MAX];
    // realpath fails on a path that does not exist, so both must be there already.
    if (!realpath(path.c_str(), real))
        return std::nullopt;
    return std::string(real);
}

std::vector<std::string_view> parts_of(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < path.size();) {
        std::size_t slash = path.find('/', at);
        std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > at)
            parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

}  // namespace

std::optional<std::string> relative_path(const std::string& from_folder, const std::string& to_file) {
    std::optional<std::string> from = resolved(from_folder);
    std::optional<std::string> to = resolved(to_file);
    if (!from || !to)
        return std::nullopt;
    std::vector<std::string_view> from_parts = parts_of(*from);
    std::vector<std::string_view> to_parts = parts_of(*to);
    std::size_t common = 0;
    // The target's last part is kept out of the comparison and so stays in the result: /a/b and
    // /a/c/d.pdf share one part, giving ../c/d.pdf.
    while (common < from_parts.size() && common + 1 < to_parts.size() &&
           from_parts[common] == to_parts[common])
        ++common;
    std::string path;
    for (std::size_t k = common; k < from_parts.size(); ++k)
        path += "../";
    for (std::size_t k = common; k < to_parts.size(); ++k)
        path.append(to_parts[k]).append(k + 1 < to_parts.size() ? "/" : "");
    return path;
}

}  // namespace jd
