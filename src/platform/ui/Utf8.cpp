/*
 * Converts between bytes and code points under the same limits both ways, so DecodeAt reads back
 * whatever Append writes as one valid sequence.
 */
#include "platform/ui/Utf8.h"

namespace podium::utf8 {

Decoded DecodeAt(std::string_view text, size_t offset) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) return {lead, 1, true};
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
        // rejected after the loop.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte, or 0xF8 and up. The default result consumes one byte, so
        // ForEach still moves on.
        return {};
    }
    if (offset + length > text.size()) return {};
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) return {};
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are malformed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length, true};
}

void Append(std::string& out, char32_t c) {
    // The replacement then takes the three-byte branch, as EF BF BD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = k_Replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // With c at most 0x10FFFF the shift gives at most 4, so the lead stays within F0 to F4.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace podium::utf8
