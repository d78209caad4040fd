#include "companion/import/target.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/stale_temporaries.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {
namespace {

// Another import's write is tried for again this many times, with a pause
// between tries: a few seconds in all.
constexpr int lock_tries = 250;

void pause_between_lock_tries() {
    struct timespec pause {
        0, 20'000'000  // 20 ms: 250 tries take five seconds
    };
    nanosleep(&pause, nullptr);
}

std::string folder_said(const char* folder) {
    return std::strcmp(folder, ".") == 0 ? "当前目录" : "目录 " + shown(folder) + " ";
}

}  // namespace

import_target::~import_target() {
    if (folder_ >= 0)
        close(folder_);
}

bool import_target::prepare() { return open_folder() && check(); }

bool import_target::lock() { return take_lock() && check(); }

bool import_target::open_folder() {
    std::string name = shown(options_.into);
    if (!folder_of_file(options_.into.c_str(), folder_name_)) {
        say(name + ": 找不到它所在的目录（" + system_reason(errno) + "），什么都没有写入");
        return false;
    }
    folder_ = open(folder_name_, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        say(name + ": 所在的" + folder_said(folder_name_) + "无法打开（" + system_reason(errno) +
            "），什么都没有写入");
        return false;
    }
    return true;
}

// An exclusive lock on the folder of the real target. Another import holds
// it for the moment of its write and is waited for; a register session
// holds a shared lock for as long as it runs. Only when a shared lock can be
// had, and no exclusive one, several tries in a row is it a register, not
// an import that was just letting go. Forced beside a register, the import
// keeps a shared lock.
bool import_target::take_lock() {
    std::string name = shown(options_.into);
    constexpr int register_seen_after = 3;
    int shared_seen = 0;
    for (int tries = 1; tries <= lock_tries; ++tries) {
        if (flock(folder_, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK) {
            say(name + ": 无法锁定所在的目录（" + system_reason(errno) + "），不加锁继续");
            return true;
        }
        shared_seen = flock(folder_, LOCK_SH | LOCK_NB) == 0 ? shared_seen + 1 : 0;
        if (shared_seen == register_seen_after) {
            beside_register_ = true;
            return options_.force || refuse_beside_register();
        }
        if (shared_seen > 0)
            flock(folder_, LOCK_UN);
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

bool import_target::check() {
    std::string name = shown(options_.into);
    struct stat st {};
    if (stat(options_.into.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;  // made whole at the write
        say(name + ": 无法查看（" + system_reason(errno) + "），什么都没有写入");
        return false;
    }
    exists_ = true;
    if (!S_ISREG(st.st_mode)) {
        say(name + ": " + not_a_regular_file(S_ISDIR(st.st_mode)));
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
    if (size == 0)
        held_ = 0;
    if (options_.merge) {
        if (!read_data_file(options_.into, current_.emplace(), false))
            return false;
        held_ = resumes_in(current_->slots);
    } else if (size == image_bytes) {
        held_ = resumes_held();
    }
    return true;
}

int import_target::resumes_in(const table& slots) {
    int count = 0;
    for (const struct person& slot : slots)
        count += is_empty(slot) ? 0 : 1;
    return count;
}

// The resumes of a target that is to be replaced, to say how many go: the
// id of each slot, read from the image; -1 when it cannot be read.
int import_target::resumes_held() const {
    static unsigned char image[image_bytes];
    image_read read = read_image(options_.into.c_str(), image);
    if (read.outcome != load_outcome::loaded)
        return -1;
    int count = 0;
    for (std::size_t k = 0; k < slot_count; ++k) {
        struct person slot {};
        decode_record(image + k * record_bytes, slot);
        count += is_empty(slot) ? 0 : 1;
    }
    return count;
}

bool import_target::refuse_empty_input(int placed) const {
    if (placed > 0 || held_ <= 0 || options_.force)
        return false;
    say(shown(options_.into) + ": 有 " + std::to_string(held_) +
        " 份简历，而输入里一份简历也没有（只有表头？），什么都没有写入；" +
        (options_.replace ? "确实要把它换成空表，就加 --force" : "--merge 不会放进任何简历"));
    return true;
}

// What was written, and, beside a running register, what to do there.
void import_target::said_written(int placed) const {
    std::string name = shown(options_.into);
    std::string before;
    if (exists_ && options_.merge)
        before = "（放进空位，原有的 " + std::to_string(held_) + " 份不变）";
    else if (exists_)
        before = held_ < 0 ? "（原来的文件被整个换掉）" : "（原有 " + std::to_string(held_) + " 份被换掉）";
    say("已把 " + std::to_string(placed) + " 份简历写入 " + name + before);
    if (beside_register_)
        say(name + ": jianli 正在" + folder_said(folder_name_) +
            "里运行：回到 jianli 先读取（菜单 8）导入的简历再保存；不先读取就保存，会盖掉这次导入");
}

int import_target::write(const table& slots, int placed) const {
    static unsigned char image[image_bytes];
    encode_table(slots, image);
    save_failure why;
    std::string name = shown(options_.into);
    save_outcome outcome = save_image(options_.into.c_str(), image, &why);
    remove_stale_temporaries_beside(options_.into);
    if (outcome == save_outcome::saved) {
        said_written(placed);
        return done;
    }
    say(not_saved(name, outcome != save_outcome::cannot_open, why, exists_));
    return trouble;
}

}  // namespace jd
