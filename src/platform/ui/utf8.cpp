/*
 * Reads UTF-8 text code point by code point, turning bad bytes into replacement characters. Decode
 * judges a single sequence without moving the index. The public functions step by its length, or
 * by one byte when it returns 0, so each loop ends.
 */
#include "platform/ui/utf8.h"

namespace Platform::UI::Utf8 {

namespace {
// Decodes at `index`; returns the length of a valid sequence or 0 when it is not one.
size_t Decode(std::string_view text, size_t index, char32_t& out) {
    // Plain char may be signed, and a negative lead byte would pass the ASCII test below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text fails before any missing byte is read.
    if (index + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(index + i);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum 0x80, so it is refused as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}
}  // namespace

char32_t Next(std::string_view text, size_t& index) {
    char32_t value = Replacement;
    const size_t length = Decode(text, index, value);
    index += length > 0 ? length : 1;
    return length > 0 ? value : Replacement;
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) (void)Next(text, i);
    return count;
}

size_t InvalidBytes(std::string_view text) {
    size_t bad = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t value = 0;
        const size_t length = Decode(text, i, value);
        if (length == 0) ++bad;
        i += length > 0 ? length : 1;
    }
    return bad;
}

}  // namespace Platform::UI::Utf8
