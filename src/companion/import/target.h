// The data file an import writes into: checked that it may be used as the
// options ask, and read when resumes are merged into it, once before the
// input is read and again under the locks, and written through the folder
// that was locked.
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
    ~import_target();  // the locks go with the object

    // Finds the target's folder and checks the target, without a lock;
    // false, with the reason said, when it cannot be used as the options ask.
    bool prepare();

    // Locks the folder the target lies in now, and the target itself for
    // the writers' turn, and checks and reads the target again as it is
    // now; done, or the exit status with the reason said. A running register
    // is not waited for, another import's write is, for a few seconds.
    int lock();

    // The resumes the target holds when they are to be merged into; null
    // when the import replaces the target or makes it.
    const table* merged_into() const { return current_ ? &current_->slots : nullptr; }

    // True, with the reason said, when an input without resumes would empty
    // a target that holds some, or add nothing to it; --force writes anyway.
    bool refuse_empty_input(int placed) const;

    // Writes the table over the target, in the locked folder; the exit
    // status, with what was done said on standard error, or write_again
    // when a target made by another has appeared since the lock.
    int write(const table& slots, int placed, std::string_view sheet = {});
    static constexpr int write_again = -1;

    // The folder the target lies in, locked, its name, and the target's name
    // in it: where what is kept beside the data file goes.
    int folder() const { return folder_; }
    const char* folder_name() const { return folder_name_; }
    const char* file_name() const { return file_name_; }

private:
    enum class found { here, moved, refused };
    bool open_folder(const char* folder);
    void unlock();
    bool lock_folder();
    found locate();
    bool refuse_beside_register() const;
    std::optional<int> check_locked();
    int take_turn(int fd);
    void say_folder_given() const;
    bool check_kind(const struct stat& st);
    int read_locked();
    void said_written(int placed, std::string_view sheet) const;

    const import_options& options_;
    char folder_name_[PATH_MAX] = ".";
    char file_name_[PATH_MAX] = "";  // the target's own name in the folder
    int folder_ = -1;                // the target's folder; its lock goes when it is closed
    int file_ = -1;                  // the target, locked for the writers' turn
    bool existed_ = false;           // the target was there before the input was read
    bool exists_ = false;            // and is there under the lock
    bool beside_register_ = false;   // a register runs in the folder, and --force writes anyway
    int held_ = -1;                  // the resumes the target holds; -1 when it is no data file
    std::optional<data_file>
        current_;  // read only to be merged into: its 60,000 bytes are not cleared otherwise
};

}  // namespace jd
