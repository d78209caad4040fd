/*
 * Opens the folders for files set aside and moves a kept document and its text into them by
 * renames that replace nothing. move_aside needs the old_place that open_old_place has filled,
 * with both folders open.
 */
#include "companion/kept/kept_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include "companion/kept/kept_names.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// Moves name from one folder into the other under the first free name.
bool move_to_free_name(int from, const std::string& name, int to, std::string& why) {
    for (int clash = 1; clash <= most_clashes; ++clash) {
        std::string free_name = with_clash(name, clash);
        if (rename_without_replacing(from, name.c_str(), to, free_name.c_str()) == 0)
            return true;
        // Only a taken name leads to the next clash number; another error ends the move at once.
        if (errno != EEXIST) {
            why = shown(name) + ": 无法移进 旧/（" + system_reason(errno) + "）";
            return false;
        }
    }
    why = shown(name) + ": 旧/ 里同名的文件太多，没有移动";
    return false;
}

}  // namespace

folder_found open_old_place(const kept_place& place, bool make, old_place& out, std::string& why) {
    folder_found top = open_kept_folder(place.top.fd(), old_folder, make, out.top, why);
    if (top != folder_found::opened) {
        if (top == folder_found::refused)
            why = shown(kept_path(place, old_folder)) + ": " + why;
        return top;
    }
    folder_found texts = open_kept_folder(out.top.fd(), texts_folder, make, out.texts, why);
    if (texts == folder_found::refused)
        why = shown(kept_path(place, std::string(old_folder) + "/" + texts_folder)) + ": " + why;
    return texts;
}

bool move_aside(const kept_place& place, const old_place& old, const kept_item& item, std::string& why) {
    bool moved = item.document.empty() || move_to_free_name(place.top.fd(), item.document, old.top.fd(), why);
    // The text moves only once its document has moved or there is none, so the text of a document
    // that failed stays put.
    moved =
        moved && (item.text.empty() || move_to_free_name(place.texts.fd(), item.text, old.texts.fd(), why));
    // Synced after a failure too, since the document may have moved before its text failed.
    sync_folder(place.top);
    sync_folder(place.texts);
    sync_folder(old.top);
    sync_folder(old.texts);
    return moved;
}

}  // namespace jd
