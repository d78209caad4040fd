/*
 * Turns the paths a user names into data files and reads each file once. A folder is replaced by
 * the file of the usual name inside it, and files are told apart by device and inode, so links and
 * different spellings of a path come out as one. read_registers looks up each path, skips one
 * whose file has been read already and keeps the others in the order given. The comparison and the
 * existence check resolve folders by the same rule, and no state is kept between calls.
 */
#include "companion/registers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "companion/messages.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {
namespace {

struct file_id {
    dev_t device;
    ino_t inode;
};

bool operator==(const file_id& a, const file_id& b) { return a.device == b.device && a.inode == b.inode; }

// stat follows symbolic links, so a link has the id of its target. Whatever makes stat fail, not
// just a missing file, gives no id.
std::optional<file_id> id_of(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return file_id{st.st_dev, st.st_ino};
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string in_folder(const std::string& folder) {
    // back() needs a folder that is not empty: both callers have had stat succeed on it, which it
    // does not for an empty path.
    return folder + (folder.back() == '/' ? "" : "/") + data_file_name;
}

// The data file a path given stands for and its device and inode, where it
// exists: one look for a file, a second for a folder's 简历txt.
struct data_file_at {
    std::string path;
    std::optional<file_id> id;
};

data_file_at looked_up(const std::string& given) {
    struct stat st {};
    if (stat(given.c_str(), &st) != 0)
        return {given, std::nullopt};
    if (!S_ISDIR(st.st_mode))
        return {given, file_id{st.st_dev, st.st_ino}};
    std::string path = in_folder(given);
    // The folder exists, but the file in it may not: the path is then returned without an id.
    return {path, id_of(path)};
}

// The folder a data file's path is in, and its last name.
std::string folder_part(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // "x" gives ".", "/x" gives "/" and "a/b/x" gives "a/b".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string name_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

registers one_register(const table& slots) {
    registers out;
    register_file& file = out.files.emplace_back();
    file.name = data_file_name;
    std::memcpy(file.data.slots, slots, sizeof file.data.slots);
    file.data.length = image_bytes;
    return out;
}

std::string data_file_path(const std::string& given) { return is_folder(given) ? in_folder(given) : given; }

bool same_data_file(const std::string& a, const std::string& b) {
    std::string path_a = data_file_path(a);
    std::string path_b = data_file_path(b);
    std::optional<file_id> id_a = id_of(path_a);
    std::optional<file_id> id_b = id_of(path_b);
    // When just one of the two exists they cannot be the same file, so the names are compared only
    // when neither has an id.
    if (id_a || id_b)
        return id_a && id_b && *id_a == *id_b;
    std::optional<file_id> folder_a = id_of(folder_part(path_a));
    std::optional<file_id> folder_b = id_of(folder_part(path_b));
    return folder_a && folder_b && *folder_a == *folder_b && name_part(path_a) == name_part(path_b);
}

bool is_existing_data_file(const std::string& path) {
    struct stat st {};
    return stat(data_file_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) == image_bytes;
}

registers read_registers(const std::vector<std::string>& paths, bool any_length) {
    std::vector<std::string> given = paths.empty() ? std::vector<std::string>{data_file_name} : paths;
    registers out;
    out.several = given.size() > 1;
    out.files.reserve(given.size());
    std::vector<std::pair<file_id, std::string>> seen;
    for (const std::string& each : given) {
        data_file_at at = looked_up(each);
        // A path without an id matches nothing here and goes on to read_data_file, whose failure
        // is recorded below.
        auto earlier = std::find_if(seen.begin(), seen.end(),
                                    [&](const auto& one) { return at.id && one.first == *at.id; });
        if (earlier != seen.end()) {
            // "a" and "a/" both stand for a/简历txt: then the name was given twice.
            if (at.path == earlier->second)
                say(shown(at.path) + " 给了两次，只读一次");
            else
                say(shown(at.path) + " 和 " + shown(earlier->second) + " 是同一个文件，只读一次");
            continue;
        }
        register_file& file = out.files.emplace_back();
        if (!read_data_file(at.path, file.data, any_length)) {
            // The entry was added first so that the data is read straight into its place; a failed
            // read takes it out again, and files holds only what was read.
            out.files.pop_back();
            out.all_read = false;
            continue;
        }
        file.name = at.path;
        // Noted only after a successful read: a file that failed is tried again if it is named
        // again.
        if (at.id)
            seen.emplace_back(*at.id, at.path);
    }
    return out;
}

}  // namespace jd
