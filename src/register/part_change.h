#pragma once
// The partial modify: a new phone number or new skills for slot i.
void part_change(int i);
