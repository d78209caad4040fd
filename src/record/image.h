// The data file "简历txt": an exact image of the table, 200 records of 300
// bytes, slot 0 first. A record is the id (32-bit little-endian), the fifteen
// text fields in order and width, and the pad byte, all as the slot holds them.
#pragma once

#include <cstddef>

#include "record/结构体.h"

constexpr std::size_t record_bytes = 300;
constexpr std::size_t image_bytes = record_bytes * slot_count;
constexpr const char* data_file_name = "简历txt";

void encode_record(const struct person& slot, unsigned char* out);  // 300 bytes
void decode_record(const unsigned char* in, struct person& slot);

void encode_table(const person_table& slots, unsigned char* image);  // -> image_bytes bytes
void decode_table(const unsigned char* image, person_table& slots);  // image_bytes bytes ->
// The same for a table whose bytes are the file's image, read straight into
// it: only the ids change, from the file's byte order to the machine's.
void decode_table_in_place(person_table& slots);
