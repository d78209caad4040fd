/*
 * Deletes leftover temporary files, judging each directory entry by its name, type and age.
 * remove_stale_temporaries_beside passes the target's folder and the temporary folder on to
 * remove_stale_temporaries. Failures are silent: a folder that cannot be opened and a file that
 * cannot be removed are passed over.
 */
#include "companion/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "record/datafile.h"

namespace jd {
namespace {

constexpr std::time_t stale_after_seconds = std::time_t{60} * 60;

bool is_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name mkstemps makes of the temporary name: each X a letter or digit.
bool is_temporary_name(std::string_view name) {
    std::string_view form = temporary_name;
    if (name.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'X' ? !is_letter_or_digit(name[i]) : name[i] != form[i])
            return false;
    return true;
}

// Compares device and inode, so a folder and a link to it count as one. A folder that stat cannot
// reach counts as different, and both are then tried.
bool same_folder(const std::string& one, const std::string& other) {
    struct stat a {};
    struct stat b {};
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

void remove_stale_temporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::time_t stale_before = std::time(nullptr) - stale_after_seconds;
    while (const dirent* entry = readdir(dir)) {
        // The entry is looked at without following links, so a symbolic link of this name is no
        // regular file and stays.
        struct stat st {};
        if (is_temporary_name(entry->d_name) &&
            fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_mtime < stale_before)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

void remove_stale_temporaries_beside(const std::string& path) {
    std::string temporaries = temporary_folder();
    char folder[PATH_MAX];
    if (folder_of_file(path.c_str(), folder) && !same_folder(folder, temporaries))
        remove_stale_temporaries(folder);
    remove_stale_temporaries(temporaries);
}

std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

}  // namespace jd
