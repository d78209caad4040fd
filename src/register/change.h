#pragma once
// The modify screen: locates a resume by id and hands its slot to the full
// or the partial modify.
void change();
