// The documents an import keeps beside the register, all or nothing with
// its data file: each written under a temporary name in the kept folder,
// synced and renamed into place (never over a file) before the data file
// is saved, and removed again when the save does not happen. With
// --replace, what was kept for the resumes it drops goes into 旧/ once the
// data file is saved.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "companion/data_table.h"
#include "companion/kept/kept_aside.h"
#include "companion/kept/kept_listing.h"

namespace jd {

// A document to keep, and the text its reader laid out.
struct document_to_keep {
    std::string path;       // the input
    std::string extension;  // its format's: ".pdf"
    std::int32_t id = 0;    // the resume's it became
    std::string lines;
};

class kept_at_import {
public:
    // Opens the kept folder beside the data file of that name in the locked
    // folder: made when documents are to be kept; with replace, its 旧/
    // looked at too. False, said, when one of them is refused.
    bool open(int folder, const std::string& folder_name, const std::string& data_file_name, bool make,
              bool replace);

    // Writes the documents and their texts, the resumes as the table holds
    // them, and puts them in place; false, said, with none of them left.
    bool put_in_place(const std::vector<document_to_keep>& documents, const table& slots, mode_t mode);

    // Removes what put_in_place put there: the data file was not saved.
    void take_back();

    // Once the data file holds the table: with replace, each kept file that
    // was there before and is not kept for one of the table's resumes, or
    // whose resume has a document kept now, into 旧/.
    void set_aside_dropped(const table& slots);

    // What was kept and set aside, one line.
    void say_what_was_done() const;

private:
    struct placed {
        std::string document;
        std::string text;
        bool linked = false;
    };
    struct staged;
    bool stage(const document_to_keep& document, const table& slots, mode_t mode, std::vector<staged>& all);
    void find_same_bytes(int input, std::vector<staged>& all) const;
    bool place(staged& each, std::size_t name_max);
    void remove_temporaries(std::vector<staged>& all) const;
    bool stays(const kept_item& item, const table& slots) const;

    kept_place place_;
    bool replace_ = false;
    std::vector<kept_item> before_;  // what the kept folder held before this import
    std::vector<placed> placed_;
    std::vector<std::int32_t> kept_ids_;
    std::size_t set_aside_ = 0;
};

}  // namespace jd
