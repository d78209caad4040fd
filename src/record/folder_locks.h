// The register's shared locks on the folders its data file lies in. An
// import that finds one will not write a file that the register's next save
// would overwrite; an import that is writing holds an exclusive lock for a
// moment, and the register waits for it before it reads or writes.
#pragma once

// The most folders a run keeps locked: the table of them is fixed.
constexpr int most_locked_folders = 8;

// Locks the working folder and the folder of the file that 简历txt names,
// for the whole run. Where a folder cannot be locked, or a wait lasts more
// than a second, it is said on standard error: the screens stay as they are.
void start_folder_locks();

// At a load or a save: 简历txt is followed again, and the folder it now
// names locked too, before it is read or written. Does nothing until
// start_folder_locks has run, so that sessions run in process take no lock.
void lock_data_file_folder();
