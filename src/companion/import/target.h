// The data file an import writes into: checked that it may be used as the
// options ask and read when resumes are merged into it, once before the
// input is read and again under a lock against other writers, and written.
#pragma once

#include <climits>
#include <optional>

#include "companion/data_table.h"
#include "companion/import/import_options.h"

namespace jd {

class import_target {
public:
    explicit import_target(const import_options& options) : options_(options) {}
    import_target(const import_target&) = delete;
    import_target& operator=(const import_target&) = delete;
    ~import_target();  // the lock goes with the object

    // Opens the target's folder and checks the target, without a lock;
    // false, with the reason said, when it cannot be used as the options ask.
    bool prepare();

    // Locks the folder for the write and checks and reads the target again,
    // as it is now; false with the reason said. A running register is not
    // waited for, another import's write is, for a few seconds.
    bool lock();

    // The resumes the target holds when they are to be merged into; null
    // when the import replaces the target or makes it.
    const table* merged_into() const { return current_ ? &current_->slots : nullptr; }

    // True, with the reason said, when an input without resumes would empty
    // a target that holds some, or add nothing to it; --force writes anyway.
    bool refuse_empty_input(int placed) const;

    // Writes the table over the target; the exit status, with what was done
    // said on standard error.
    int write(const table& slots, int placed) const;

private:
    bool open_folder();
    bool take_lock();
    bool refuse_beside_register() const;
    bool check();
    static int resumes_in(const table& slots);
    int resumes_held() const;
    void said_written(int placed) const;

    const import_options& options_;
    char folder_name_[PATH_MAX] = ".";
    int folder_ = -1;  // the folder, open from prepare() on; the lock goes when it is closed
    bool exists_ = false;
    bool beside_register_ = false;  // a register runs in the folder, and --force writes anyway
    int held_ = -1;                 // the resumes the target holds; -1 when it is no data file
    std::optional<data_file>
        current_;  // read only to be merged into: its 60,000 bytes are not cleared otherwise
};

}  // namespace jd
