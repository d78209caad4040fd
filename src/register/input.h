#pragma once

#include "record/结构体.h"

// The entry screen: offers the empty slots in order for new resumes.
void input();

// The text entries of a resume, one per text field in record order, into record.
void enter_texts(struct person& record);

// Prints the duplicate-id message and reads again until no slot other than
// slot k holds id.
void insist_on_free_id(int k, std::int32_t& id);
