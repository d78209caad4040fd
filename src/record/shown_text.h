// How a stored text is shown on a terminal. A text may come from a data file
// written elsewhere, so it may hold bytes that would act on the terminal
// instead of being shown: escape sequences, a CR that sends the cursor back,
// a C1 control, or a bidirectional control that reorders what follows it, so
// that a text can pose as another. Each byte of such a control is shown as
// one '?', so that a shown text keeps the byte length of the stored one.
#pragma once

#include <cstddef>
#include <string_view>

// True for the C0 controls 0x01-0x1F (tab and CR among them) and DEL.
constexpr bool is_control_byte(unsigned char byte) { return (byte >= 0x01 && byte <= 0x1f) || byte == 0x7f; }

// Copies text to out (text.size() bytes) with every control byte, both
// bytes of each UTF-8-encoded C1 control (C2 80 to C2 9F) and every byte of
// each bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E and
// U+2066 to U+2069) as '?'.
void copy_shown(std::string_view text, char* out);
