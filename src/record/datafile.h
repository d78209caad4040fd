// The data file "简历txt" as the register keeps it: its image, the safe save
// and read, and the system calls they make.
#pragma once

#include "record/file_system.h"
#include "record/image.h"
#include "record/safe_save.h"

save_outcome save_table();  // the table into the data file
load_outcome load_table();  // the data file over the table, only if whole
