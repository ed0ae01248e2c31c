/*
 * Rewrites a text in one pass: ASCII letters become accented ones, placeholders and other
 * characters are copied, and some vowels are written twice. The target length is fixed first, in
 * glyphs, and doubled vowels and then trailing tildes make up the difference.
 */
#include "framework/pseudo_locale.h"

#include <cstdint>

#include "platform/ui/utf8.h"

namespace Keystack::Systems::Localization {

namespace {
// Accented stand-ins for a–z and A–Z (all in DejaVu Sans).
constexpr std::string_view kLower[26] = {"á", "ƀ", "ç", "ð", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ɱ",
                                         "ñ", "ö", "þ", "ǫ", "ŕ", "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
constexpr std::string_view kUpper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                         "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};

// Setting bit 0x20 folds upper case to lower, so one list serves both.
bool IsVowel(char c) {
    switch (c | 0x20) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return true;
        default: return false;
    }
}
}  // namespace

std::string PseudoLocalize(std::string_view text) {
    const size_t glyphs = Platform::UI::Utf8::Length(text);
    // "Strength" has 8 glyphs: wanted is 8 + 41 / 10 = 12 and extra is 2. Its one vowel is
    // doubled, giving 11 with the brackets, and one tilde completes the 12.
    const size_t wanted = glyphs + (glyphs * 4 + 9) / 10;  // about 40 % more, rounded up
    size_t written = 2;                                    // the brackets
    // Vowels are doubled to spread the growth through the words; what is still missing is padding.
    size_t extra = wanted > glyphs + 2 ? wanted - glyphs - 2 : 0;
    std::string out = "[";
    out.reserve(text.size() * 3 + 8);
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{') {  // a placeholder stays exactly as it is
            const size_t close = text.find('}', i);
            // An opening brace with no closing one falls through and is copied like an ordinary
            // character.
            if (close != std::string_view::npos) {
                const std::string_view placeholder = text.substr(i, close + 1 - i);
                out.append(placeholder);
                written += Platform::UI::Utf8::Length(placeholder);
                i = close + 1;
                continue;
            }
        }
        // Next moves i past the whole character, so a multi-byte one is copied in one piece.
        const size_t start = i;
        (void)Platform::UI::Utf8::Next(text, i);
        ++written;
        if (c >= 'a' && c <= 'z') out.append(kLower[c - 'a']);
        else if (c >= 'A' && c <= 'Z') out.append(kUpper[c - 'A']);
        else out.append(text.substr(start, i - start));
        if (IsVowel(c) && extra > 0) {
            out.append(kLower[(c | 0x20) - 'a']);
            ++written;
            --extra;
        }
    }
    for (; written < wanted; ++written) out.append("~");
    out.append("]");
    return out;
}

}  // namespace Keystack::Systems::Localization
