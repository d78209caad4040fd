/*
 * Deletes old leftovers of saves from a folder given by descriptor, by name or by the path of a
 * file. The entry points differ in how they reach the folder; remove_from does the scan and takes
 * over the DIR it gets, closing it at the end. Failures are passed over, and callers get no
 * result.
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

#include "record/safe_save.h"

namespace jd {
namespace {

constexpr std::time_t stale_after_seconds = std::time_t{60} * 60;

bool is_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name a save makes of the temporary name: each X a letter or digit.
bool is_temporary_name(std::string_view name) {
    std::string_view form = temporary_name;
    if (name.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'X' ? !is_letter_or_digit(name[i]) : name[i] != form[i])
            return false;
    return true;
}

// The folder's entries read through a descriptor of its own, which closedir
// closes.
void remove_from(DIR* dir) {
    // With the clock at 10000 the limit is 6400: a file changed at 6399 goes, one changed at 6400
    // stays.
    std::time_t stale_before = std::time(nullptr) - stale_after_seconds;
    uid_t user = geteuid();
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        // The name is tested first, so other entries cost no fstatat. A symbolic link is not
        // followed and so fails S_ISREG.
        if (is_temporary_name(entry->d_name) &&
            fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == user && st.st_mtime < stale_before)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

}  // namespace

void remove_stale_temporaries_in(int folder) {
    int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return;
    // On success the stream owns the duplicate and closedir closes it; on failure it must be
    // closed here. The caller's descriptor stays open either way.
    if (DIR* dir = fdopendir(own))
        remove_from(dir);
    else
        close(own);
}

void remove_stale_temporaries(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str()))
        remove_from(dir);
}

void remove_stale_temporaries_beside(const std::string& path) {
    char folder[PATH_MAX];
    if (folder_of_file(path.c_str(), folder))
        remove_stale_temporaries(folder);
}

// An empty TMPDIR counts as not set.
std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

}  // namespace jd
