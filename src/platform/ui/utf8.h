#pragma once
// Walking UTF-8 text one code point at a time. Bytes that are not valid UTF-8 (stray
// continuation bytes, overlong forms, surrogates, values past U+10FFFF) read as U+FFFD one byte
// at a time, so bad text shows replacement glyphs instead of failing.

#include <cstddef>
#include <string_view>

namespace Platform::UI::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// The code point starting at `index`; moves `index` past it (at least one byte). index < size.
[[nodiscard]] char32_t Next(std::string_view text, size_t& index);
// Number of code points (replacement glyphs included).
[[nodiscard]] size_t Length(std::string_view text);
// Number of bytes that are not part of a valid sequence.
[[nodiscard]] size_t InvalidBytes(std::string_view text);

}  // namespace Platform::UI::Utf8
