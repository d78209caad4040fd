#include "record/folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "record/file_system.h"
#include "record/safe_save.h"
#include "record/shown_text.h"

namespace {

// A folder the run has met: locked (fd open), or said to be unlocked (-1).
// Guarded: locked since before any file there that the run overwrites could
// hold an import's resumes unseen, as at the start, at a load (which read
// the file), or once a save has kept what it found.
struct met_folder {
    dev_t device;
    ino_t inode;
    int fd;
    bool guarded;
};
met_folder met[most_locked_folders];
int met_count = 0;
bool started = false;

// A message to standard error, put together in a fixed buffer: the
// register allocates nothing.
class message {
public:
    message& operator<<(std::string_view text) {
        std::size_t room = sizeof text_ - 1 - size_;
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(text_ + size_, text.data(), n);
        size_ += n;
        return *this;
    }
    message& operator<<(long number) {
        char digits[24];
        std::size_t at = sizeof digits;
        unsigned long rest = number < 0 ? 0 : static_cast<unsigned long>(number);
        do {
            digits[--at] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        return *this << std::string_view(digits + at, sizeof digits - at);
    }
    // A name, its control bytes shown as '?'.
    message& shown(std::string_view name) {
        std::size_t room = sizeof text_ - 1 - size_;
        std::size_t n = name.size() < room ? name.size() : room;
        copy_shown(name.substr(0, n), text_ + size_);
        size_ += n;
        return *this;
    }
    // A folder's name as the companion says it: "当前目录", or "目录 NAME "
    // with a space after the name.
    message& folder(const char* name) {
        if (std::strcmp(name, ".") == 0)
            return *this << "当前目录";
        return (*this << "目录 ").shown(name) << " ";
    }
    // A file in a folder, as a path from the working folder.
    message& file(const char* folder, std::string_view name) {
        if (std::strcmp(folder, ".") != 0)
            shown(folder) << (folder[std::strlen(folder) - 1] == '/' ? "" : "/");
        return shown(name);
    }
    void say() {
        *this << "\n";
        for (std::size_t at = 0; at < size_;) {
            ssize_t n = ::write(STDERR_FILENO, text_ + at, size_ - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            at += static_cast<std::size_t>(n);
        }
    }

private:
    char text_[PATH_MAX + 512] = {};
    std::size_t size_ = 0;
};

// The end of a line that says a folder is not locked: what that means.
void say_kept_at_each_save(message& said) {
    (said << "，jianli-data import 可能写入这个目录，所以 jianli 每次保存到这里都先把原来的文件留作旁边的 "
          << data_file_name << kept_ending)
        .say();
}

std::string_view why_no_lock(int error) {
    switch (error) {
    case EACCES: return "没有读取它的权限";
    case EBADF:
    case EINVAL:
    case ENOLCK:
    case EOPNOTSUPP: return "它所在的文件系统不能加锁";
    default: return "";
    }
}

void say_unlocked(const char* folder, int error) {
    message said;
    said << "jianli: 无法锁定";
    said.folder(folder) << "（";
    std::string_view why = why_no_lock(error);
    if (why.empty())
        said << "错误 " << long{error};
    else
        said << why;
    say_kept_at_each_save(said << "），所以不加锁运行");
}

// The process that holds the exclusive flock of the folder, as /proc/locks
// tells it: "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; 0 when none
// is told.
long writer_of(const struct stat& folder) {
    static char locks[65536];
    int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = ::read(fd, locks, sizeof locks - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    locks[n] = '\0';
    for (char* line = locks; line && *line;) {
        char* end = std::strchr(line, '\n');
        if (end)
            *end = '\0';
        char kind[16];
        char access[16];
        long pid = 0;
        unsigned major_number = 0;
        unsigned minor_number = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, "%*s %15s %*s %15s %ld %x:%x:%lu", kind, access, &pid, &major_number,
                        &minor_number, &inode) == 6 &&
            std::strcmp(kind, "FLOCK") == 0 && std::strcmp(access, "WRITE") == 0 &&
            major_number == major(folder.st_dev) && minor_number == minor(folder.st_dev) &&
            inode == folder.st_ino)
            return pid;
        line = end ? end + 1 : nullptr;
    }
    return 0;
}

void say_waiting(const char* folder, const struct stat& st) {
    message said;
    said << "jianli: jianli-data import 正在写入";
    said.folder(folder);
    if (long pid = writer_of(st))
        said << "（进程 " << pid << "）";
    (said << "，等它写完……").say();
}

void wake_up(int /*signal*/) {}

// A shared lock, waited for as long as an exclusive holder keeps it; after
// the first second the wait is said, once. A timer interrupts the wait every
// second, so that even a tick that comes before the wait begins is followed
// by another.
bool wait_for_shared_lock(int fd, const char* folder, const struct stat& st) {
    if (fs.flock(fd, LOCK_SH | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    struct sigaction quiet {};
    struct sigaction before {};
    quiet.sa_handler = wake_up;  // no SA_RESTART: the tick ends the flock with EINTR
    sigaction(SIGALRM, &quiet, &before);
    itimerval every_second{{1, 0}, {1, 0}};
    itimerval off{};
    setitimer(ITIMER_REAL, &every_second, nullptr);
    bool said = false;
    int result = 0;
    while ((result = fs.flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
        if (!said)
            say_waiting(folder, st);
        said = true;
    }
    int error = errno;
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &before, nullptr);
    errno = error;
    return result == 0;
}

met_folder* met_before(const struct stat& st) {
    for (int k = 0; k < met_count; ++k)
        if (met[k].device == st.st_dev && met[k].inode == st.st_ino)
            return &met[k];
    return nullptr;
}

// Past the table's end a folder is not locked: said each time one is met.
bool table_is_full(const char* folder) {
    if (met_count < most_locked_folders)
        return false;
    message said;
    said << "jianli: ";
    said.folder(folder) << "没有锁定（jianli 最多锁定 " << long{most_locked_folders} << " 个目录）";
    say_kept_at_each_save(said);
    return true;
}

// The folder opened as fd (-1, with errno set, where it could not be) locked
// for the rest of the run and entered in the table; one that cannot be
// locked is said, and never guarded.
met_folder& enter(int fd, const char* folder, const struct stat& st, bool guarded) {
    if (fd >= 0 && !wait_for_shared_lock(fd, folder, st)) {
        int error = errno;
        fs.close(fd);
        fd = -1;
        errno = error;
    }
    if (fd < 0)
        say_unlocked(folder, errno);
    met[met_count] = {st.st_dev, st.st_ino, fd, guarded && fd >= 0};  // fd stays open: the lock lasts the run
    return met[met_count++];
}

// The folder open as at (for its path at least) locked and entered, unless
// the run has met it: its entry, or nullptr past the table's end. The folder
// is the one opened, whatever its name names by now.
met_folder* lock_folder_at(int at, const char* folder, bool guarded) {
    struct stat st {};
    if (fs.fstat(at, &st) != 0)
        return nullptr;
    if (met_folder* before = met_before(st))
        return before;
    if (table_is_full(folder))
        return nullptr;
    return &enter(fs.openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0), folder, st, guarded);
}

void lock_folder(const char* folder) {
    int at = fs.open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (at < 0)
        return;  // nothing there yet to lock: a save there keeps what it finds
    lock_folder_at(at, folder, true);
    fs.close(at);
}

// At the start: the folder of the file that 简历txt names.
void lock_data_file_folder() {
    char folder[PATH_MAX];
    if (folder_of_file(data_file_name, folder))
        lock_folder(folder);
}

// Why a kept file could not be made, in words where they are common.
std::string_view why_not_kept(int error) {
    switch (error) {
    case ENOSPC: return "磁盘没有空间了";
    case EDQUOT: return "超出了磁盘配额";
    case EACCES:
    case EPERM: return "没有权限";
    case EROFS: return "文件系统是只读的";
    case ENAMETOOLONG: return "名字太长";
    case EISDIR: return "那个名字是一个目录";
    default: return "";
    }
}

void say_kept(const save_place& place, keep_outcome outcome) {
    message said;
    said << "jianli: 这次保存替换了";
    said.folder(place.folder_name) << "的 ";
    said.shown(place.name) << "：jianli 在这之前没有锁定这个目录，原来的文件里可能有 jianli-data import "
                              "写入的简历，已留作 ";
    said.file(place.folder_name, place.name) << kept_ending;
    if (outcome == keep_outcome::kept_over_older)
        said << "（替换了那里更早留下的一份）";
    (said << "，可以用 jianli-data show 查看").say();
}

void say_not_kept(const save_place& place, const save_failure& why) {
    message said;
    said << "jianli: 没能把";
    said.folder(place.folder_name) << "的 ";
    said.shown(place.name) << " 留作 ";
    said.file(place.folder_name, place.name) << kept_ending << "（" << why.step << "：";
    std::string_view reason = why_not_kept(why.error);
    if (reason.empty())
        said << "错误 " << long{why.error};
    else
        said << reason;
    (said << "），所以没有保存，原文件保持原样").say();
}

}  // namespace

void start_folder_locks() {
    started = true;
    lock_folder(".");
    lock_data_file_folder();
}

bool lock_folder_for_load(const save_place& place, save_failure& /*why*/) {
    if (started)
        lock_folder_at(place.folder, place.folder_name, true);
    return true;
}

bool lock_folder_for_save(const save_place& place, save_failure& why) {
    if (!started)
        return true;
    met_folder* folder = lock_folder_at(place.folder, place.folder_name, false);
    if (folder && folder->guarded)
        return true;
    keep_outcome kept = keep_replaced_file(place, &why);
    if (kept == keep_outcome::failed) {
        say_not_kept(place, why);
        return false;
    }
    if (kept != keep_outcome::nothing_there)
        say_kept(place, kept);
    if (folder && folder->fd >= 0)
        folder->guarded = true;
    return true;
}
