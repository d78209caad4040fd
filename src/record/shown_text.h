// How a stored text is shown on a terminal. A text may come from a data file
// written elsewhere, so it may hold bytes that would act on the terminal
// instead of being shown: escape sequences, a CR that sends the cursor back,
// a C1 control. Each such byte is shown as one '?', so that a shown text
// keeps the byte length of the stored one.
#pragma once

#include <cstddef>
#include <string_view>

// True for the C0 controls 0x01-0x1F (tab and CR among them) and DEL.
constexpr bool is_control_byte(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1f) || byte == 0x7f; }

// Copies text to out (text.size() bytes) with every control byte, and both
// bytes of each UTF-8-encoded C1 control (C2 80 to C2 9F), as '?'.
void copy_shown(std::string_view text, char* out);
