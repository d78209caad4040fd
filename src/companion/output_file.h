// Where a subcommand's finished output goes: standard output, or the file
// that -o names ("-" names standard output). The output is built in memory first, so that a command that
// fails, or selects nothing, leaves an existing file as it was; the file is
// then replaced whole through a temporary file beside it and a rename, never
// half-written. Each write to a file removes the temporary files that killed
// saves left beside it and in the temporary folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "companion/cli/option_table.h"
#include "companion/registers.h"

struct file_filler;
struct save_failure;
enum class save_outcome;

namespace jd {

class output_file {
public:
    // The row of -o FILE, bound to this output.
    option_row row();

    bool to_standard_output() const { return !path_ || *path_ == "-"; }
    // True when the output goes to standard output and that is a terminal.
    bool to_terminal() const;

    // The file's extension in lower case, with its dot (".xlsx"); empty for
    // standard output and for a name without one.
    std::string extension() const;
    std::string name() const;  // as a message shows it
    // The folder of the file, links followed, that links in it start from:
    // "." for standard output.
    std::string folder() const;
    // The file's name as a message shows it, with its extension, if any,
    // replaced by another: what a message suggests instead.
    std::string renamed(std::string_view other_extension) const;

    // Refuses an empty name, an -o FILE that names one of the registers
    // read, or a file that is not a regular one; the reason is on standard
    // error.
    bool usable(const registers& read) const;

    // Writes the whole output; the exit status: done, or trouble with the
    // reason on standard error (an existing FILE is then kept as it was).
    int write(const void* bytes, std::size_t size) const;
    int write(std::string_view bytes) const { return write(bytes.data(), bytes.size()); }

    // Writes the file that -o names with what the filler puts into the temporary file
    // beside it; the exit status, as for write.
    int write_by(const file_filler& filler) const;

private:
    bool usable_beside(const std::string& data_file) const;
    int said(save_outcome outcome, const save_failure& why) const;

    std::optional<std::string> path_;  // none, or "-", for standard output
};

}  // namespace jd
