// The temporary files that a killed save leaves behind: each holds whole
// resumes, and nothing else would ever remove them.
#pragma once

#include <string>

namespace jd {

// Removes from the folder each regular file of the save's temporary name
// (.jianli-XXXXXX.tmp) that was last changed more than an hour ago: no save
// takes that long, so its save was killed. A fresh one, maybe another
// save's, and any other name are left alone; so is what cannot be removed.
void remove_stale_temporaries(const std::string& folder);

// The folder of the file that path names, links followed, and the
// temporary folder ($TMPDIR, or /tmp), each once.
void remove_stale_temporaries_beside(const std::string& path);

// $TMPDIR, or /tmp when it is not set.
std::string temporary_folder();

}  // namespace jd
