#include "record/shown_text.h"

void copy_shown(std::string_view text, char* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        bool c1_lead = byte == 0xc2 && i + 1 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (c1_lead) {
            out[i] = '?';
            out[++i] = '?';
        } else {
            out[i] = is_control_byte(byte) ? '?' : text[i];
        }
    }
}
