#include "record/datafile.h"

#include "record/folder_locks.h"

namespace {

unsigned char transfer[image_bytes];  // the table's image on its way to or from the file

}  // namespace

save_outcome save_table() {
    encode_table(person, transfer);
    return save_image_after(data_file_name, transfer, lock_folder_for_save);
}

load_outcome load_table() {
    load_outcome outcome = read_image_after(data_file_name, transfer, lock_folder_for_load).outcome;
    if (outcome == load_outcome::loaded)
        decode_table(transfer, person);
    return outcome;
}
