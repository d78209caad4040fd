// Where a register's kept files are: the kept folder beside the file that
// its data file's links name, as saves write there, and its 文字/.
#pragma once

#include <string>

#include "companion/kept/kept_folders.h"

namespace jd {

struct kept_place {
    std::string path;  // as messages and links give it: "简历txt.附件", "一组/简历txt.附件"
    closing_fd top;
    closing_fd texts;
};

// The kept folder's path, as messages and links give it, of the data file
// of that name in the folder of that name.
std::string kept_folder_path(const std::string& folder_name, const std::string& data_file_name);

// The kept folder of the data file of that name in the open folder (of
// that name), and its 文字/, made when make is set; missing when there is
// none (or no 文字/ in it), refused with why said in full.
folder_found open_kept_place(int folder, const std::string& folder_name, const std::string& data_file_name,
                             bool make, kept_place& out, std::string& why);

// The same for the data file that path names, its links followed; never made.
folder_found find_kept_place(const std::string& data_file, kept_place& out, std::string& why);

// A kept file's path as messages and links give it: the kept folder's
// path, then the folders within it and the name.
std::string kept_path(const kept_place& place, const std::string& within);

}  // namespace jd
