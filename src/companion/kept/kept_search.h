// A register's kept texts searched for a word: each text in the kept
// folder's 文字/ whose first line names the resume, its lines after that
// one folded as search_folding.h folds them (and case-folded for -i).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "companion/kept/kept_place.h"
#include "companion/kept/search_folding.h"
#include "record/结构体.h"

namespace jd {

// Where a word was found in a kept text: the text's path, as messages give
// it, and the part of the line around the word.
struct kept_find {
    std::string path;
    std::string line;
};

class kept_search {
public:
    // The kept texts of the data file that path names, the word to look for;
    // unnamed, a text that cannot be read is said without its name (for a
    // masked output, which names no kept file).
    kept_search(const std::string& data_file, const std::string& word, bool ignore_case, bool named = true);

    // The first line of the resume's kept texts that holds the word; a text
    // that cannot be read is said, and the others are still searched.
    std::optional<kept_find> find(const struct person& resume) const;

private:
    kept_place place_;
    std::multimap<std::int32_t, std::string> texts_;  // by the id their names begin with
    folded_word word_;
    bool ignore_case_;
    bool named_;
};

}  // namespace jd
