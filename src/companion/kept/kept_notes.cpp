#include "companion/kept/kept_notes.h"

#include "companion/kept/kept_names.h"
#include "companion/kept/kept_text.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The file a note names: the document, or the text kept without one.
std::string path_of(const kept_place& place, const kept_item& item) {
    return shown(item.document.empty() ? kept_path(place, std::string(texts_folder) + "/" + item.text)
                                       : kept_path(place, item.document));
}

constexpr std::string_view tidied = "（jianli-data check --tidy 把它移进 旧/）";

// Why the item is kept for none of the register's resumes; empty when it
// is kept for one, or its text cannot be read to tell. A document without
// a text, as a kill between the two renames of an import leaves it, is
// kept for none that can be told.
std::string why_kept_for_none(const kept_place& place, const kept_item& item, const table& slots) {
    std::string id = std::to_string(*item.id);
    if (item.text.empty())
        return path_of(place, item) + " 的编号是 " + id + "，" + std::string(texts_folder) +
               "/ 里却没有它的文字，看不出是为谁保留的" + std::string(tidied);
    std::string text;
    int error = 0;
    bool read = read_kept_text(place.texts.fd(), item.text.c_str(), text, error) == kept_read::read;
    std::string header(first_line(text));
    std::string kept_for = read ? " 是为 " + shown(header.substr(2)) + " 保留的，" : " 的编号是 " + id + "，";
    std::string now;
    for (int k = 0; k < slot_count; ++k) {
        if (slots[k].id != *item.id || is_empty(slots[k]))
            continue;
        if (!read || names_resume(header, slots[k]))
            return "";
        now += (now.empty() ? "" : "；") + where(k, slots[k]) + " 现在是 " +
               shown(named_in(kept_header(slots[k])));
    }
    return path_of(place, item) + kept_for +
           (now.empty() ? "数据文件里已经没有编号 " + id + " 的简历" : "而" + now) + std::string(tidied);
}

}  // namespace

std::vector<kept_note> kept_notes(const kept_place& place, const table& slots) {
    std::vector<kept_note> notes;
    for (kept_item& item : kept_items(place)) {
        if (!item.id)
            continue;
        std::string why = why_kept_for_none(place, item, slots);
        if (!why.empty())
            notes.push_back({std::move(item), std::move(why)});
    }
    return notes;
}

}  // namespace jd
