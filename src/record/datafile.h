// The data file "简历txt": an exact image of the table, 200 records of 300
// bytes, slot 0 first. A record is the id (32-bit little-endian), the fifteen
// text fields in order and width, and the pad byte, all as the slot holds them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>

#include "record/结构体.h"

constexpr std::size_t record_bytes = 300;
constexpr std::size_t image_bytes = record_bytes * slot_count;
constexpr const char* data_file_name = "简历txt";

void encode_record(const struct person& slot, unsigned char* out);  // 300 bytes
void decode_record(const unsigned char* in, struct person& slot);

void encode_table(const person_table& slots, unsigned char* image);  // -> image_bytes bytes
void decode_table(const unsigned char* image, person_table& slots);  // image_bytes bytes ->

// The system calls the save and load use, so that tests can make any of them
// fail. Each has the meaning and the results of the call it is named after.
struct file_system {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*mkstemps)(char* path_template, int suffix_length);
    ssize_t (*read)(int fd, void* buf, std::size_t len);
    ssize_t (*write)(int fd, const void* buf, std::size_t len);
    int (*fstat)(int fd, struct stat* st);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};
extern const file_system posix_file_system;
extern file_system fs;  // posix_file_system unless a test swaps in others

// The file that path names once its symbolic links are followed (path itself
// when it is none), into real, which holds PATH_MAX bytes; false, with errno
// set, when the links go round in a loop or the name grows too long.
bool follow_links(const char* path, char* real);

// The folder that holds the file that path names, links followed, into
// folder (PATH_MAX bytes); false as for follow_links.
bool folder_of_file(const char* path, char* folder);

// Takes a shared advisory lock (flock) on the folder and keeps it until the
// process ends. An exclusive holder (an import writing, for a moment) is
// waited for as long as it holds it; false when the folder cannot be opened
// or its file system cannot lock.
bool hold_shared_lock(const char* folder);

enum class save_outcome { cannot_open, failed, saved };

// Why a save did not happen: the step, in the companion's words, and the
// system's reason for it (errno), 0 where the name is not a regular file.
struct save_failure {
    const char* step = "";
    int error = 0;
};

// The name of a save's temporary file, beside the file it replaces: one
// that no file of a user's has, so that the companion can tell a killed
// save's leftover (it holds whole resumes) and remove it.
// mkstemps makes the six X letters and digits.
constexpr const char* temporary_name = ".jianli-XXXXXX.tmp";

// Replaces the file that path names, through its links, with exactly these
// size bytes, or leaves it as it was. The bytes go to a temporary file of a
// short name beside the real file, which is synced and renamed over it:
// a file that did not exist appears only then, whole; a second hard link
// to the file replaced keeps the old bytes. The new file keeps the
// old one's owner (where the process may give it) and permission bits, never
// its set-id or sticky bits; a new one gets the default permissions.
// cannot_open when the name is not a regular file, or it cannot be opened for
// writing, or a file cannot be created where none is; why says the reason.
save_outcome save_file(const char* path, const void* data, std::size_t size, save_failure* why = nullptr);

// How a save fills its temporary file, for what can only be written to a
// file by its name: fill gets the name and the open descriptor; false, with
// errno set, when it could not.
struct file_filler {
    bool (*fill)(const char* path, int fd, void* context);
    void* context;
};

// The same, with the bytes that the filler puts into the temporary file.
save_outcome save_file_by(const char* path, const file_filler& filler, save_failure* why = nullptr);

// The same for a table's image: image_bytes bytes.
save_outcome save_image(const char* path, const unsigned char* image, save_failure* why = nullptr);

enum class load_outcome {
    cannot_open,  // there is no such file, or it may not be read
    not_a_file,   // a folder, FIFO, device or socket: never read, never waited on
    read_failed,  // a read failed part way
    too_short,    // fewer than image_bytes bytes; the image holds those there are
    loaded,       // image_bytes bytes or more; the image holds the first image_bytes
};

struct image_read {
    load_outcome outcome = load_outcome::cannot_open;
    std::size_t length = 0;  // the file's size in bytes, once it was opened
    int error = 0;           // the system's reason for cannot_open and read_failed
};

// Reads the first image_bytes bytes of the file at path into image.
image_read read_image(const char* path, unsigned char* image);

save_outcome save_table();  // the table into the data file
load_outcome load_table();  // the data file over the table, only if whole
