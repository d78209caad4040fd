// What a table of slots holds, counted and indexed once for both programs:
// its resumes, its empty slots, and its ids sorted for looking up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "record/结构体.h"

// The slots that hold a resume.
int count_resumes(const person_table& slots);

// The empty slots.
int free_slots(const person_table& slots);

// The ids of a table's resumes with their slots, sorted by id and, within
// an id, by slot: an id is looked up rather than compared with every slot,
// and the ids that several slots hold stand next to each other.
class id_index {
public:
    struct entry {
        std::int32_t id;
        int slot;
    };

    explicit id_index(const person_table& slots);

    // The lowest slot that holds the id, or -1.
    int slot_of(std::int32_t id) const;

    const entry* begin() const { return entries_.data(); }
    const entry* end() const { return entries_.data() + count_; }

private:
    std::array<entry, slot_count> entries_{};
    std::size_t count_ = 0;
};
