// The register's shared locks on the folders its data file lies in. An
// import that finds one will not write a file that the register's next save
// would overwrite; an import that is writing holds an exclusive lock for a
// moment, and the register waits for it before it reads or writes. A save
// into a folder the run had not locked keeps the file it replaces.
#pragma once

#include "record/safe_save.h"

// The most folders a run keeps locked: the table of them is fixed.
constexpr int most_locked_folders = 8;

// Locks the working folder and the folder of the file that 简历txt names,
// for the whole run. Where a folder cannot be locked, or a wait lasts more
// than a second, it is said on standard error: the screens stay as they are.
void start_folder_locks();

// A load's first step, in the folder it has opened to read (read_image_after):
// that folder locked too, if the run has not met it, before its file is read.
// Does nothing until start_folder_locks has run, so that sessions run in
// process take no lock.
bool lock_folder_for_load(const save_place& place, save_failure& why);

// A save's step, in the folder it has opened to write (save_image_after),
// once the file there may be replaced: that folder locked, if the run has not
// met it. Where the run did not hold its lock before (locked first by this
// save, or one that cannot be locked), the file there may hold an import's
// resumes that the run never read: it is kept beside it (keep_replaced_file),
// and that is said on standard error. false, said, when it could not be kept:
// the save must not go on. Does nothing until start_folder_locks has run.
bool lock_folder_for_save(const save_place& place, save_failure& why);
