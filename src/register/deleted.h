#pragma once
// The delete screen: locates a resume by id and wipes its slot.
void deleted();
