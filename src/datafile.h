// The data file "简历txt": an exact image of the table, 200 records of 300
// bytes, slot 0 first. A record is the id (32-bit little-endian), the fifteen
// text fields in order and width, and the pad byte, all as the slot holds them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>

#include "结构体.h"

constexpr std::size_t record_bytes = 300;
constexpr std::size_t image_bytes = record_bytes * slot_count;
constexpr const char* data_file_name = "简历txt";

void encode_record(const struct person& slot, unsigned char* out);  // 300 bytes
void decode_record(const unsigned char* in, struct person& slot);

void encode_table(unsigned char* image);        // table -> image_bytes bytes
void decode_table(const unsigned char* image);  // image_bytes bytes -> table

// The system calls the save and load use, so that tests can make any of them
// fail. Each has the meaning and the results of the call it is named after.
struct file_system {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*mkstemp)(char* path_template);
    ssize_t (*read)(int fd, void* buf, std::size_t len);
    ssize_t (*write)(int fd, const void* buf, std::size_t len);
    int (*fstat)(int fd, struct stat* st);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};
extern const file_system posix_file_system;
extern file_system fs;  // posix_file_system unless a test swaps in others

enum class save_outcome { cannot_open, failed, saved };
enum class load_outcome { cannot_open, failed, loaded };

// Replaces the file at path with image_bytes bytes, never leaving a mix: the
// image goes to a temporary file beside it that is synced and renamed over
// it. The file keeps its permission bits; a file this save created is removed
// again when the save fails.
save_outcome save_image(const char* path, const unsigned char* image);

// The same safe replacement for any bytes: the file at path becomes exactly
// these size bytes, or stays as it was.
save_outcome save_file(const char* path, const void* data, std::size_t size);

// Reads the first image_bytes bytes of the file at path into image: loaded
// when the file holds that many, failed when it holds fewer or a read fails,
// cannot_open when it cannot be opened or is a directory. When length is
// given, the rest of the file is read too and *length is its size in bytes,
// or read_failed when a read failed.
constexpr std::size_t read_failed = static_cast<std::size_t>(-1);
load_outcome read_image(const char* path, unsigned char* image, std::size_t* length = nullptr);

save_outcome save_table();  // the table into the data file
load_outcome load_table();  // the data file over the table, only if whole
