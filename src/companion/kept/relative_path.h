// A path from one folder to a file, for links that still work when the two
// are copied together: the report's to the kept documents, export's from
// where it runs.
#pragma once

#include <optional>
#include <string>

namespace jd {

// The path from the folder to the file, both as the system resolves them
// (links followed, "." and ".." gone): "简历txt.附件/101-张三.pdf",
// "../一组/简历txt.附件/101-张三.pdf"; nothing when either cannot be
// resolved.
std::optional<std::string> relative_path(const std::string& from_folder, const std::string& to_file);

}  // namespace jd
