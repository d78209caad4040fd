/*
 * Defines the table and scans it linearly by id; an id of 0 matches empty slots in both searches.
 */
#include "record/结构体.h"

struct person person[slot_count];
const struct person shanchu {};

bool id_held_elsewhere(int k, std::int32_t id) {
    for (int j = 0; j < slot_count; ++j)
        if (j != k && person[j].id == id)
            return true;
    return false;
}

int find_slot(std::int32_t id) {
    for (int k = 0; k < slot_count; ++k)
        if (person[k].id == id)
            return k;
    return -1;
}
