/*
 * Scans the kept folder once, at construction, into a multimap from id to path and header line, so
 * that lookups touch no file. The id only narrows the search: each candidate's stored header must
 * also equal the one built from the resume, so a document kept for an earlier holder of the id is
 * not returned.
 */
#include "companion/kept/kept_documents.h"

#include <algorithm>

#include "companion/kept/kept_listing.h"
#include "companion/kept/kept_text.h"

namespace jd {

kept_documents::kept_documents(const std::string& data_file) {
    kept_place place;
    std::string why;
    if (find_kept_place(data_file, place, why) != folder_found::opened)
        return;
    std::string text;
    for (const kept_item& item : kept_items(place)) {
        int error = 0;
        // A document without its text has no header to compare, and a text without its document no
        // path to give. An unreadable text drops only its own item.
        if (!item.id || item.document.empty() || item.text.empty() ||
            read_kept_text(place.texts.fd(), item.text.c_str(), text, error) != kept_read::read)
            continue;
        by_id_.emplace(*item.id,
                       kept_document{kept_path(place, item.document), std::string(first_line(text))});
    }
}

std::vector<std::string> kept_documents::of(const struct person& resume) const {
    std::vector<std::string> paths;
    auto [first, last] = by_id_.equal_range(resume.id);
    for (auto each = first; each != last; ++each)
        if (names_resume(each->second.header, resume))
            paths.push_back(each->second.path);
    // "101-张三.pdf" before "101-张三-2.pdf" before "101-张三-10.pdf": the order they were kept in
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return paths;
}

}  // namespace jd
