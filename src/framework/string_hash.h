#pragma once
// The game's 32-bit text hash: two interleaved times-33 streams over the text's UTF-16 code units,
// stopping at the end or at a zero unit. Sound and music identifiers are the hashes of their names,
// and counted resources are keyed by it too, so the value must never change.

#include <cstdint>
#include <string_view>

namespace Keystack::Miscellaneous {

[[nodiscard]] constexpr int32_t StringHash(std::u16string_view text) {
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (text[i] == 0) break;
        h1 = (h1 * 33u) ^ static_cast<uint32_t>(text[i]);
        if (i + 1 >= text.size() || text[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ static_cast<uint32_t>(text[i + 1]);
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

// UTF-8 text, hashed over the UTF-16 units it stands for (malformed bytes count as U+FFFD).
[[nodiscard]] int32_t StringHash(std::string_view utf8);

}  // namespace Keystack::Miscellaneous
