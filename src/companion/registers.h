// An office's registers: the data files that check, show, export and report
// read, one or several, as grep reads several files. A folder stands for
// its 简历txt; the same file named twice, however it is written, is read
// once. A file that cannot be read is said and the others are still read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/data_table.h"

namespace jd {

struct register_file {
    std::string name;  // the path as given, a folder's with /简历txt after it
    data_file data;
};

struct registers {
    std::vector<register_file> files;  // those read, in the order given
    bool all_read = true;              // false: one could not be, and was said
    bool several = false;              // more than one file was named: each resume says its register
};

// A resume of one of the registers: the index of its file and its slot.
struct resume_at {
    std::size_t file;
    int slot;
};

// The table as the one register read.
registers one_register(const table& slots);

// The data file a path given stands for: a folder's 简历txt, or the path.
std::string data_file_path(const std::string& given);

// True when the two paths (a folder standing for its 简历txt) name one
// file: one device and inode; or, neither existing yet, the same name in
// the same folder.
bool same_data_file(const std::string& a, const std::string& b);

// True when the path (a folder standing for its 简历txt) names a data file:
// a regular file of image_bytes bytes (not /etc/passwd, nor a file of
// /proc, which says it holds nothing).
bool is_existing_data_file(const std::string& path);

// Reads every data file named, as read_data_file does; a file named again
// is skipped with a warning.
registers read_registers(const std::vector<std::string>& paths, bool any_length);

}  // namespace jd
