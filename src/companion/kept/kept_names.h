// The names of what is kept beside a register: its folder, named after the
// data file ("简历txt.附件"), the documents in it ("101-张三.pdf", or
// "101.pdf" when the name cannot be a file's), their texts in 文字/ and
// what was set aside in 旧/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jd {

constexpr std::string_view kept_folder_suffix = ".附件";
constexpr const char* texts_folder = "文字";
constexpr const char* old_folder = "旧";
constexpr std::string_view text_extension = ".txt";

// The kept folder of the data file of that name (its own name, no folder).
std::string kept_folder_of(std::string_view data_file_name);

// The name a document is kept under: the id, the name where it may be part
// of a file's name (name_max bytes in all), the clash's number from 2 on,
// the extension of its format, with its dot.
std::string kept_document_name(std::int32_t id, std::string_view name, std::string_view extension, int clash,
                               std::size_t name_max);

// The name with "-2", "-3", … before its extension: the clash's number; the
// name itself for 1.
std::string with_clash(std::string_view name, int clash);

// How many taken names a new name goes past before the keeping gives up.
constexpr int most_clashes = 1000;

// The kept text's name of a kept document: its name with .txt for its
// extension (every kept document has one).
std::string kept_text_name(std::string_view document_name);

// The id a kept name begins with: its digits before '-' or '.' or the end.
std::optional<std::int32_t> id_of_kept_name(std::string_view kept_name);

// A name of this folder's own making rather than a kept one: ".", "..",
// the save's temporary files, hidden files, and the folders 文字 and 旧.
bool is_kept_name(std::string_view name);

}  // namespace jd
