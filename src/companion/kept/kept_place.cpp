/*
 * Gets from a data file's path to open descriptors of its kept folder and texts folder, each
 * opened through the one before it. The displayed path is kept apart from the descriptors: it
 * serves messages and links, while the opening goes by descriptor and name.
 */
#include "companion/kept/kept_place.h"

#include <fcntl.h>
#include <climits>
#include <cstring>

#include "companion/kept/kept_names.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "record/safe_save.h"

namespace jd {

std::string kept_folder_path(const std::string& folder_name, const std::string& data_file_name) {
    std::string name = kept_folder_of(data_file_name);
    // Folder "." adds no prefix and "/" gets no second slash. back() needs a folder name that is
    // not empty.
    return folder_name == "." ? name : (folder_name.back() == '/' ? folder_name : folder_name + "/") + name;
}

folder_found open_kept_place(int folder, const std::string& folder_name, const std::string& data_file_name,
                             bool make, kept_place& out, std::string& why) {
    out.path = kept_folder_path(folder_name, data_file_name);
    folder_found top = open_kept_folder(folder, kept_folder_of(data_file_name), make, out.top, why);
    if (top != folder_found::opened) {
        why = shown(out.path) + ": " + why;
        return top;
    }
    folder_found texts = open_kept_folder(out.top.fd(), texts_folder, make, out.texts, why);
    if (texts == folder_found::refused)
        why = shown(kept_path(out, texts_folder)) + ": " + why;
    // When only the texts folder is missing, the top one stays open in out, so its documents can
    // still be listed.
    return texts;
}

folder_found find_kept_place(const std::string& data_file, kept_place& out, std::string& why) {
    char folder_name[PATH_MAX];
    char name[PATH_MAX];
    if (!place_of_file(data_file.c_str(), folder_name, name))
        return folder_found::missing;
    int folder = open(folder_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return folder_found::missing;
    // Closes the data file's folder on return; the descriptors in out do not depend on it.
    closing_fd held(folder);
    return open_kept_place(folder, folder_name, name, false, out, why);
}

std::string kept_path(const kept_place& place, const std::string& within) {
    return place.path + "/" + within;
}

}  // namespace jd
