/*
 * Builds file names from an id, a person's name, a clash number and an extension, and reads the id
 * back out of them. Both directions rely on the id standing first, followed by '-' or '.';
 * changing that form means changing the parser too. These are string operations only and do not
 * look at the disk.
 */
#include "companion/kept/kept_names.h"

#include <charconv>

#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// Whether the resume's name may stand in a file's name: not empty, no '/',
// no control or bidirectional mark, valid UTF-8, and not like a hidden file
// or an option.
bool usable_in_a_name(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name[0] != '.' && name[0] != '-' && is_utf8(name) &&
           !holds_controls(name);
}

std::string name_from(std::int32_t id, std::string_view name, std::string_view extension, int clash) {
    std::string made = std::to_string(id);
    if (!name.empty())
        made.append("-").append(name);
    return with_clash(made.append(extension), clash);
}

}  // namespace

std::string kept_folder_of(std::string_view data_file_name) {
    return std::string(data_file_name).append(kept_folder_suffix);
}

std::string kept_document_name(std::int32_t id, std::string_view name, std::string_view extension, int clash,
                               std::size_t name_max) {
    if (usable_in_a_name(name)) {
        std::string made = name_from(id, name, extension, clash);
        // Lengths are in bytes, and the text's name is measured too because its extension may be
        // the longer one. With a limit of 255, id 101 and a name of 84 three-byte characters,
        // "101-" + 252 + ".pdf" makes 260, so the name is dropped for "101.pdf".
        if (made.size() <= name_max && kept_text_name(made).size() <= name_max)
            return made;
    }
    return name_from(id, "", extension, clash);
}

std::string with_clash(std::string_view name, int clash) {
    if (clash < 2)
        return std::string(name);
    std::size_t dot = name.rfind('.');
    // Without a dot, or with only a leading one, the number goes at the end; otherwise before the
    // last dot, so "101-张三.pdf" with clash 2 becomes "101-张三-2.pdf".
    std::size_t at = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, at)).append("-").append(std::to_string(clash)).append(name.substr(at));
}

std::string kept_text_name(std::string_view document_name) {
    std::string made(document_name.substr(0, document_name.rfind('.')));
    return made.append(text_extension);
}

std::optional<std::int32_t> id_of_kept_name(std::string_view kept_name) {
    std::int32_t id = 0;
    auto [end, error] = std::from_chars(kept_name.data(), kept_name.data() + kept_name.size(), id);
    if (error != std::errc() || end == kept_name.data() || kept_name[0] == '-' || kept_name[0] == '+')
        return std::nullopt;
    // Digits that run into other characters are no id: "101.pdf" and "101" give 101, "101abc"
    // gives none. A number too large for 32 bits has already failed above.
    if (end != kept_name.data() + kept_name.size() && *end != '-' && *end != '.')
        return std::nullopt;
    return id;
}

bool is_kept_name(std::string_view name) {
    return !name.empty() && name[0] != '.' && name != texts_folder && name != old_folder;
}

}  // namespace jd
