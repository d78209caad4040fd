// The record table: sixteen columns, one per field, widths counted in bytes
// so that on a UTF-8 terminal the labels line up with ASCII values.
#pragma once

#include "record/结构体.h"

void rule_line();                                // 261 '-'
void header_row();                               // the labels, 324 bytes
void record_row(const struct person& record);    // the values
void table_head();                               // rule line, header row, rule line
void record_table(const struct person& record);  // the head, then one row and its rule
void every_slot_rows();                          // a row and a rule for slots 0 to 199
