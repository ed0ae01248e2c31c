/*
 * Turns UTF-8 text into UTF-16 code units so that it hashes to the same value as the equal UTF-16
 * literal. The decoder walks the bytes once, AppendUnits writes each code point, and the UTF-16
 * overload computes the hash.
 */
#include "framework/string_hash.h"

#include <string>

namespace Keystack::Miscellaneous {

namespace {

// Appends the UTF-16 units of one code point.
void AppendUnits(std::u16string& out, uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Above the 16-bit range a code point becomes a surrogate pair: 0x1F600 less 0x10000 is
    // 0xF600, giving 0xD83D and 0xDE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

}  // namespace

int32_t StringHash(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        }
        // A stray continuation byte leaves length at 0, and the bounds test keeps a sequence cut
        // off at the end from being read past.
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so what follows a broken lead survives: C3 41 gives U+FFFD,
        // then "A".
        if (!valid || codePoint > 0x10FFFF) {
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        AppendUnits(units, codePoint);
        i += length;
    }
    return StringHash(std::u16string_view(units));
}

}  // namespace Keystack::Miscellaneous
