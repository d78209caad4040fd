// The data file's save, crash-safe, and its read: a name of any bytes,
// links followed, regular files only.
#pragma once

#include <cstddef>

#include "record/image.h"

// The file that path names once its symbolic links are followed (path itself
// when it is none), into real, which holds PATH_MAX bytes; false, with errno
// set, when the links go round in a loop or the name grows too long.
bool follow_links(const char* path, char* real);

// The folder that holds the file that path names, links followed, into
// folder (PATH_MAX bytes); false as for follow_links.
bool folder_of_file(const char* path, char* folder);

// The same, and the file's own name in that folder into name (PATH_MAX
// bytes): what a save through the folder's descriptor writes.
bool place_of_file(const char* path, char* folder, char* name);

enum class save_outcome { cannot_open, failed, saved };

// Why a save did not happen: the step, in the companion's words, and the
// system's reason for it (errno), 0 where the name is not a regular file.
struct save_failure {
    const char* step = "";
    int error = 0;
};

// The name of a save's temporary file, beside the file it replaces: one
// that no file of a user's has, so that the companion can tell a killed
// save's leftover (it holds whole resumes) and remove it. Each X becomes a
// letter or a digit.
constexpr const char* temporary_name = ".jianli-XXXXXX.tmp";

// A new temporary file of that name in the open folder (mode 0600), made by
// its name so that no other file is ever opened: its descriptor, and its
// name into name (sizeof ".jianli-XXXXXX.tmp" bytes); -1 with errno set
// when none can be made.
int make_temporary(int folder, char* name);

// How a save fills its temporary file, for what can only be written to a
// file by its name: fill gets the name and the open descriptor; false, with
// errno set, when it could not.
struct file_filler {
    bool (*fill)(const char* path, int fd, void* context);
    void* context;
};

// Where a save writes: an open folder and the file's name in it, with the
// folder's own name for a filler that writes by name. only_new: the file is
// made only where none is; one that has appeared since is kept, and the
// save fails at its rename with EEXIST.
struct save_place {
    int folder;
    const char* folder_name;
    const char* name;
    bool only_new = false;
};

// Replaces the file that path names, through its links, with exactly these
// size bytes, or leaves it as it was. The bytes go to a temporary file of a
// short name beside the real file, which is synced and renamed over it, and
// the folder synced after: a file that did not exist appears only then,
// whole; a second hard link to the file replaced keeps the old bytes. The new
// file keeps the old one's owner (where the process may give it) and
// permission bits, never its set-id or sticky bits; a new one gets the
// default permissions. cannot_open when the name is not a regular file, or it
// cannot be opened for writing, or a file cannot be created where none is;
// why says the reason.
save_outcome save_file(const char* path, const void* data, std::size_t size, save_failure* why = nullptr);

// The same, with the bytes that the filler puts into the temporary file.
save_outcome save_file_by(const char* path, const file_filler& filler, save_failure* why = nullptr);

// The same for a table's image: image_bytes bytes.
save_outcome save_image(const char* path, const unsigned char* image, save_failure* why = nullptr);

// The same for a table's image into a folder already open: the name is not
// looked up again, so the save lands in that folder whatever its path now
// names.
save_outcome save_image_in(const save_place& place, const unsigned char* image, save_failure* why = nullptr);

// A step a save takes in the folder it has opened, once it has found that
// the file there may be replaced and before it writes: false, with why
// filled in, ends the save as failed.
using folder_step = bool (*)(const save_place& place, save_failure& why);

// save_image, with that step: it sees the folder actually written, the path
// having been followed once.
save_outcome save_image_after(const char* path, const unsigned char* image, folder_step first,
                              save_failure* why = nullptr);

// What a file that a save is about to replace is kept as, beside it: its own
// name with this ending (简历txt.被覆盖前). It is no name the companion takes:
// not the temporary name, not a document's extension, not 简历txt.
constexpr const char* kept_ending = ".被覆盖前";

enum class keep_outcome {
    nothing_there,    // no regular file of that name: nothing to keep
    kept,             // kept under the name with kept_ending
    kept_over_older,  // the same, in place of an older file kept there
    failed,           // nothing changed; why says the step
};

// Keeps the regular file that place names, as it is, under its name with
// kept_ending, before a save replaces it. The file is linked to a temporary
// name in its folder, which is renamed over the kept name and the folder
// synced: no byte is copied. Where the file system refuses the link, the
// bytes go through a fixed buffer into a new temporary file, synced, with
// the file's permission bits (and owner, for root).
keep_outcome keep_replaced_file(const save_place& place, save_failure* why = nullptr);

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

// The same from a file just opened (read from where it stands).
image_read read_image_from(int fd, unsigned char* image);

// read_image through the folder the path lies in, with a step of the
// caller's first in that folder: it sees the folder actually read, the path
// having been followed once. cannot_open, with the reason, when the folder
// cannot be opened or the step refuses.
image_read read_image_after(const char* path, unsigned char* image, folder_step first);
