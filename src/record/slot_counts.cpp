/*
 * Counts used and free slots by scanning the table, and finds a slot by id with a binary search
 * over a sorted copy of the ids.
 */
#include "record/slot_counts.h"

#include <algorithm>

int count_resumes(const person_table& slots) {
    return static_cast<int>(std::count_if(std::begin(slots), std::end(slots),
                                          [](const struct person& slot) { return !is_empty(slot); }));
}

int free_slots(const person_table& slots) { return slot_count - count_resumes(slots); }

// The entries are copies, so a later change to the table needs a new index.
id_index::id_index(const person_table& slots) {
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(slots[k]))
            entries_[count_++] = {slots[k].id, k};
    // Equal ids sort by slot, so slot_of returns the lowest: id 7 in slots 9 and 3 gives 3.
    std::sort(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count_),
              [](const entry& a, const entry& b) { return a.id != b.id ? a.id < b.id : a.slot < b.slot; });
}

int id_index::slot_of(std::int32_t id) const {
    const entry* at =
        std::lower_bound(begin(), end(), id, [](const entry& e, std::int32_t v) { return e.id < v; });
    return at != end() && at->id == id ? at->slot : -1;
}
