// The temporary files that a killed save leaves behind: each holds whole
// resumes, and nothing else would ever remove them.
#pragma once

#include <string>

namespace jd {

// Removes from the open folder each regular file of the save's temporary
// name (.jianli-XXXXXX.tmp) that the effective user owns and that was last
// changed more than an hour ago: no save takes that long, so its save was
// killed. A fresh one, maybe another save's, another user's, and any other
// name are left alone; so is what cannot be removed.
void remove_stale_temporaries_in(int folder);

// The same in the folder of that name.
void remove_stale_temporaries(const std::string& folder);

// The same in the folder of the file that path names, links followed: the
// folder a save writes in.
void remove_stale_temporaries_beside(const std::string& path);

// $TMPDIR, or /tmp when it is not set.
std::string temporary_folder();

}  // namespace jd
