#include "companion/import/target.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/registers.h"
#include "companion/stale_temporaries.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"
#include "record/slot_counts.h"

namespace jd {
namespace {

// Another import's write is tried for again this many times, with a pause
// between tries: a few seconds in all.
constexpr int lock_tries = 250;

// How often the target may turn out to lie in another folder than the one
// just locked (a link or a folder on its path changed) before the import
// gives up.
constexpr int most_moves = 8;

// The image of a target counted or written: one buffer for both.
unsigned char image[image_bytes];

void pause_between_lock_tries() {
    struct timespec pause {
        0, 20'000'000  // 20 ms: 250 tries take five seconds
    };
    nanosleep(&pause, nullptr);
}

std::string folder_said(const char* folder) {
    return std::strcmp(folder, ".") == 0 ? "当前目录" : "目录 " + shown(folder) + " ";
}

bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Names here are a path's parts, each shorter than PATH_MAX.
void copy_name(char* to, const char* from) { std::memcpy(to, from, std::strlen(from) + 1); }

// The resumes of a target that is to be replaced, to say how many go: the
// id of each slot, read from the image; -1 when it cannot be read.
int resumes_held(int fd) {
    if (read_image_from(fd, image).outcome != load_outcome::loaded)
        return -1;
    int count = 0;
    for (std::size_t k = 0; k < slot_count; ++k) {
        struct person slot {};
        decode_record(image + k * record_bytes, slot);
        count += is_empty(slot) ? 0 : 1;
    }
    return count;
}

}  // namespace

import_target::~import_target() {
    if (file_ >= 0)
        fs.close(file_);
    if (folder_ >= 0)
        fs.close(folder_);
}

bool import_target::prepare() {
    std::string name = shown(options_.into);
    char folder[PATH_MAX];
    if (!place_of_file(options_.into.c_str(), folder, file_name_)) {
        if (errno == EISDIR)
            say_folder_given();
        else
            say(name + ": 找不到它所在的目录（" + system_reason(errno) + "），什么都没有写入");
        return false;
    }
    if (!open_folder(folder))
        return false;
    struct stat st {};
    if (fs.fstatat(folder_, file_name_, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;  // made whole at the write
        say(name + ": 无法查看（" + system_reason(errno) + "），什么都没有写入");
        return false;
    }
    existed_ = true;
    if (!check_kind(st))
        return false;
    if (!options_.merge)
        return true;  // counted under the lock only
    int fd = fs.openat(folder_, file_name_, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) {
        say(name + ": 无法打开（" + system_reason(errno) + "）");
        return false;
    }
    bool read = read_data_file(fd, options_.into, current_.emplace(), false);
    fs.close(fd);
    return read;
}

bool import_target::open_folder(const char* folder) {
    copy_name(folder_name_, folder);
    folder_ = fs.open(folder_name_, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder_ < 0) {
        say(shown(options_.into) + ": 所在的" + folder_said(folder_name_) + "无法打开（" +
            system_reason(errno) + "），什么都没有写入");
        return false;
    }
    return true;
}

void import_target::unlock() {
    if (file_ >= 0)
        fs.close(file_);
    file_ = -1;
    fs.flock(folder_, LOCK_UN);
    beside_register_ = false;
}

// Holds one folder's lock at a time: under it the target is followed
// again, and when it now lies in another folder, that one is locked
// instead and the target followed again.
int import_target::lock() {
    std::string first = shown(folder_name_);
    for (int moves = 0; moves <= most_moves; ++moves) {
        if (!lock_folder())
            return trouble;
        found where = locate();
        if (where == found::refused)
            return trouble;
        if (where == found::moved)
            continue;
        if (std::optional<int> status = check_locked())
            return *status;
        unlock();  // a link put in the target's place since: followed again
    }
    say(shown(options_.into) + ": 导入时它所在的目录一再改变（先在 " + first + "，后在 " +
        shown(folder_name_) + "），什么都没有写入；等链接和目录不再变动时再导入");
    return trouble;
}

import_target::found import_target::locate() {
    std::string name = shown(options_.into);
    char folder[PATH_MAX];
    char file_name[PATH_MAX];
    if (!place_of_file(options_.into.c_str(), folder, file_name)) {
        say(name + ": 找不到它所在的目录（" + system_reason(errno) + "），什么都没有写入");
        return found::refused;
    }
    struct stat now {};
    struct stat locked {};
    if (fs.stat(folder, &now) == 0 && fs.fstat(folder_, &locked) == 0 && same_file(now, locked)) {
        copy_name(file_name_, file_name);
        return found::here;
    }
    unlock();
    fs.close(folder_);
    copy_name(file_name_, file_name);
    return open_folder(folder) ? found::moved : found::refused;
}

// An exclusive lock on the folder of the real target. Another import holds
// it for the moment of its write and is waited for; a register session
// holds a shared lock for as long as it runs. Only when a shared lock can be
// had, and no exclusive one, several tries in a row is it a register, not
// an import that was just letting go. Forced beside a register, the import
// keeps a shared lock.
bool import_target::lock_folder() {
    std::string name = shown(options_.into);
    constexpr int register_seen_after = 3;
    int shared_seen = 0;
    for (int tries = 1; tries <= lock_tries; ++tries) {
        if (fs.flock(folder_, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK) {
            say(name + ": 无法锁定所在的目录（" + system_reason(errno) + "），不加锁继续");
            return true;
        }
        shared_seen = fs.flock(folder_, LOCK_SH | LOCK_NB) == 0 ? shared_seen + 1 : 0;
        if (shared_seen == register_seen_after) {
            beside_register_ = true;
            return options_.force || refuse_beside_register();
        }
        if (shared_seen > 0)
            fs.flock(folder_, LOCK_UN);
        pause_between_lock_tries();
    }
    say(name + ": 另一个 jianli-data import 正在写入" + folder_said(folder_name_) +
        "，等了几秒它仍未结束，什么都没有写入；稍后再试");
    return false;
}

bool import_target::refuse_beside_register() const {
    say(shown(options_.into) + ": jianli 正在" + folder_said(folder_name_) +
        "里运行，它下一次保存会盖掉导入写入的内容，所以什么都没有写入。先在 jianli 里保存并退出（9），"
        "再导入；如果要在那次运行里先读取导入的简历（菜单 8）再保存，就加 --force");
    return false;
}

void import_target::say_folder_given() const {
    say(shown(options_.into) + ": " + not_a_regular_file(true) + "；--into 后面给数据文件，例如 " +
        shown(data_file_path(options_.into)) + "，什么都没有写入");
}

bool import_target::check_kind(const struct stat& st) {
    std::string name = shown(options_.into);
    if (S_ISDIR(st.st_mode)) {
        say_folder_given();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        say(name + ": " + not_a_regular_file(false));
        return false;
    }
    if (!options_.replace && !options_.merge) {
        say(name + ": 已经存在；用 --replace 换成导入的简历，或用 --merge 把它们放进空位");
        return false;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    if (size != 0 && size != image_bytes && !options_.force) {
        say(fmt::format(
            "{}: 有 {} 字节，数据文件是 {} 字节，它不像数据文件，保持原样。确实要用它时加 --force：{}", name,
            size, image_bytes,
            options_.merge ? fmt::format("--merge 会读取它的前 {} 字节，其余的丢掉", image_bytes)
                           : "--replace 会把它整个换掉"));
        return false;
    }
    return true;
}

// Under the folder's lock: the target as it is now, locked for the writers'
// turn. Writers take turns on the file, since beside a register they share
// the folder's lock: each write replaces the file, so the one locked is
// held to the one the name gives, and a replaced one gives way to the new.
// Nothing, when a link has been put in the target's place since.
std::optional<int> import_target::check_locked() {
    std::string name = shown(options_.into);
    for (int replaced = 0; replaced < lock_tries; ++replaced) {
        struct stat st {};
        if (fs.fstatat(folder_, file_name_, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                say(name + ": 无法查看（" + system_reason(errno) + "），什么都没有写入");
                return trouble;
            }
            if (existed_) {
                say(name + ": 在导入读取输入的时候被删除了，什么都没有写入；再运行一次导入就会新建这个文件");
                return input_refused;
            }
            exists_ = false;
            held_ = -1;
            current_.reset();
            return done;
        }
        if (S_ISLNK(st.st_mode))
            return std::nullopt;
        exists_ = true;
        if (!check_kind(st))
            return trouble;
        int fd = fs.openat(folder_, file_name_, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0 && errno == EACCES)  // a file that may be replaced but not read
            fd = fs.openat(folder_, file_name_, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0) {
            say(name + ": 无法打开（" + system_reason(errno) + "），什么都没有写入");
            return trouble;
        }
        if (int status = take_turn(fd); status != done) {
            fs.close(fd);
            return status;
        }
        struct stat locked {};
        if (fs.fstat(fd, &locked) == 0 && fs.fstatat(folder_, file_name_, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_file(locked, st)) {
            file_ = fd;
            return read_locked();
        }
        fs.close(fd);
    }
    say(name + ": 一再被别的程序换掉，什么都没有写入；稍后再试");
    return trouble;
}

int import_target::take_turn(int fd) {
    std::string name = shown(options_.into);
    for (int tries = 1; tries <= lock_tries; ++tries) {
        if (fs.flock(fd, LOCK_EX | LOCK_NB) == 0)
            return done;
        if (errno != EWOULDBLOCK) {
            say(name + ": 无法锁定（" + system_reason(errno) + "），不加锁继续");
            return done;
        }
        pause_between_lock_tries();
    }
    say(name + ": 另一个 jianli-data import 正在写入它，等了几秒它仍未结束，什么都没有写入；稍后再试");
    return trouble;
}

int import_target::read_locked() {
    struct stat st {};
    if (fs.fstat(file_, &st) != 0) {
        say(shown(options_.into) + ": 无法查看（" + system_reason(errno) + "），什么都没有写入");
        return trouble;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    held_ = size == 0 ? 0 : -1;
    if (options_.merge) {
        if (!read_data_file(file_, options_.into, current_.emplace(), false))
            return trouble;
        held_ = count_resumes(current_->slots);
    } else if (size == image_bytes) {
        held_ = resumes_held(file_);
    }
    return done;
}

bool import_target::refuse_empty_input(int placed) const {
    if (placed > 0 || held_ <= 0 || options_.force)
        return false;
    say(fmt::format("{}: 有 {} 份简历，而输入里一份简历也没有（只有表头？），什么都没有写入；{}",
                    shown(options_.into), held_,
                    options_.replace ? "确实要把它换成空表，就加 --force" : "--merge 不会放进任何简历"));
    return true;
}

// What was written, and, beside a running register, what to do there.
void import_target::said_written(int placed, std::string_view sheet) const {
    std::string name = shown(options_.into);
    std::string before;
    if (exists_ && options_.merge)
        before = fmt::format("（放进空位，原有的 {} 份不变）", held_);
    else if (exists_)
        before = held_ < 0 ? "（原来的文件被整个换掉）" : fmt::format("（原有 {} 份被换掉）", held_);
    std::string from = sheet.empty() ? " " : "工作表“" + shown(sheet) + "”的 ";
    say(fmt::format("已把{}{} 份简历写入 {}{}", from, placed, name, before));
    if (beside_register_)
        say(name + ": jianli 正在" + folder_said(folder_name_) +
            "里运行：回到 jianli 先读取（菜单 8）导入的简历再保存；不先读取就保存，会盖掉这次导入");
}

int import_target::write(const table& slots, int placed, std::string_view sheet) {
    encode_table(slots, image);
    save_failure why;
    std::string name = shown(options_.into);
    save_outcome outcome = save_image_in({folder_, folder_name_, file_name_, !exists_}, image, &why);
    if (outcome == save_outcome::failed && !exists_ && why.error == EEXIST) {
        existed_ = true;  // made by another since the lock: this import now writes over it, or finds it gone
        return write_again;
    }
    remove_stale_temporaries_in(folder_);
    if (outcome == save_outcome::saved) {
        said_written(placed, sheet);
        return done;
    }
    say(not_saved(name, outcome != save_outcome::cannot_open, why, exists_));
    return trouble;
}

}  // namespace jd
