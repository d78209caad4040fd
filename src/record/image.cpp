/*
 * Converts person records between memory and the file's bytes, singly or as a whole table. Only
 * the id is converted, with shifts that work the same on any byte order; the rest is copied raw.
 * Slot k starts at byte 300 * k.
 */
#include "record/image.h"

#include <cstdint>
#include <cstring>

namespace {

// The text fields and the pad byte lie in the record as they lie in the
// file, so they travel as one run of bytes behind the id.
constexpr std::size_t texts_offset = 4;
constexpr std::size_t texts_bytes = record_bytes - texts_offset;
// The raw copy matches the file only while the struct has this layout, so a moved field or added
// padding stops the build here.
static_assert(offsetof(struct person, name) == texts_offset);
static_assert(offsetof(struct person, advantage) == 189);
static_assert(offsetof(struct person, pad) == record_bytes - 1);
static_assert(sizeof(struct person) == record_bytes);

}  // namespace

void encode_record(const struct person& slot, unsigned char* out) {
    auto id = static_cast<std::uint32_t>(slot.id);
    // Low byte first: id 258 goes out as 2, 1, 0, 0.
    for (std::size_t b = 0; b < 4; ++b)
        out[b] = static_cast<unsigned char>(id >> (8 * b));
    std::memcpy(out + texts_offset, reinterpret_cast<const unsigned char*>(&slot) + texts_offset,
                texts_bytes);
}

namespace {

std::int32_t decoded_id(const unsigned char* in) {
    std::uint32_t id = 0;
    for (std::size_t b = 0; b < 4; ++b)
        id |= std::uint32_t{in[b]} << (8 * b);
    return static_cast<std::int32_t>(id);
}

}  // namespace

void decode_record(const unsigned char* in, struct person& slot) {
    slot.id = decoded_id(in);
    std::memcpy(reinterpret_cast<unsigned char*>(&slot) + texts_offset, in + texts_offset, texts_bytes);
}

void encode_table(const person_table& slots, unsigned char* image) {
    for (std::size_t k = 0; k < slot_count; ++k)
        encode_record(slots[k], image + record_bytes * k);
}

void decode_table(const unsigned char* image, person_table& slots) {
    for (std::size_t k = 0; k < slot_count; ++k)
        decode_record(image + record_bytes * k, slots[k]);
}

// Call it once per image read: on a big-endian machine a second call would reverse the ids again.
void decode_table_in_place(person_table& slots) {
    for (struct person& slot : slots) {
        unsigned char in[sizeof slot.id];
        std::memcpy(in, &slot.id, sizeof in);
        slot.id = decoded_id(in);
    }
}
