/*
 * Lists the kept folder and its texts folder, each sorted by name, and joins them by stem, the
 * name up to its last dot. Documents are entered first and texts then look for their partner, so
 * the result holds the documents in order, followed by the texts that found none.
 */
#include "companion/kept/kept_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <map>

#include "companion/kept/kept_names.h"
#include "companion/kept/kept_text.h"

namespace jd {
namespace {

std::string stem_of(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

}  // namespace

std::vector<std::string> kept_files_in(int folder, bool regular_only) {
    std::vector<std::string> names;
    // A descriptor of its own: a duplicate would share where the last
    // reading of the folder ended.
    int own = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the stream owns the descriptor, and closedir closes both; only when fdopendir
    // fails must it be closed by hand.
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0)
            close(own);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        if (!is_kept_name(entry->d_name))
            continue;
        unsigned char type = entry->d_type;
        struct stat st {};
        // Some file systems leave the type unknown in the entry, so it is looked up without
        // following links. DT_LNK stands here for whatever is neither file nor folder; an entry
        // that cannot be looked up stays unknown and is left out.
        if (type == DT_UNKNOWN && fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        if (type == DT_REG || (!regular_only && type != DT_DIR && type != DT_UNKNOWN))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<kept_item> kept_items(const kept_place& place) {
    std::vector<kept_item> items;
    std::map<std::string, std::size_t> by_stem;
    if (place.top.is_open())
        for (std::string& name : kept_files_in(place.top.fd())) {
            // The index is that of the item pushed below, and stem and id are read before the name
            // is moved away. For a repeated stem the first entry stays: with "101.docx" and
            // "101.pdf", the text "101.txt" goes to the former.
            by_stem.emplace(stem_of(name), items.size());
            std::optional<std::int32_t> id = id_of_kept_name(name);
            items.push_back({std::move(name), "", id});
        }
    if (place.texts.is_open())
        for (std::string& name : kept_files_in(place.texts.fd())) {
            if (auto found = by_stem.find(stem_of(name));
                found != by_stem.end() && items[found->second].text.empty()) {
                items[found->second].text = std::move(name);
                continue;
            }
            std::optional<std::int32_t> id = id_of_kept_name(name);
            items.push_back({"", std::move(name), id});
        }
    return items;
}

bool names_resume(std::string_view header, const struct person& resume) {
    return header == kept_header(resume);
}

}  // namespace jd
