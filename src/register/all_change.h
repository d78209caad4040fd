#pragma once
// The full modify: every field of slot i entered again, then confirmed.
void all_change(int i);
