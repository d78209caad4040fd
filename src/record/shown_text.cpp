/*
 * Walks the text once, measuring the control at each position and overwriting it with as many '?'
 * as it has bytes.
 */
#include "record/shown_text.h"

#include <cstring>

namespace {

// The bytes of the control that begins at text[i], 0 where none does.
std::size_t control_at(std::string_view text, std::size_t i) {
    // Past the end this gives 0, which no test below accepts, so a sequence cut short is copied
    // unchanged.
    auto byte = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : static_cast<unsigned char>(0);
    };
    switch (byte(0)) {
    case 0xc2: return byte(1) >= 0x80 && byte(1) <= 0x9f ? 2 : 0;
    case 0xd8: return byte(1) == 0x9c ? 2 : 0;
    case 0xe2:
        // E2 80 AE gives 3; E2 80 94, a dash, gives 0.
        if (byte(1) == 0x80)
            return byte(2) == 0x8e || byte(2) == 0x8f || (byte(2) >= 0xaa && byte(2) <= 0xae) ? 3 : 0;
        return byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9 ? 3 : 0;
    default: return is_control_byte(byte(0)) ? 1 : 0;
    }
}

}  // namespace

void copy_shown(std::string_view text, char* out) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t control = control_at(text, i);
        if (control == 0) {
            out[i] = text[i];
            ++i;
        } else {
            std::memset(out + i, '?', control);
            i += control;
        }
    }
}
