#pragma once
// The game's only source of randomness: seeded once per run (--seed), the same sequence on
// every machine and compiler.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace Platform {

// A 128-bit identifier, written "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hex.
struct Guid {
    uint64_t High = 0;
    uint64_t Low = 0;

    [[nodiscard]] bool IsEmpty() const { return High == 0 && Low == 0; }
    [[nodiscard]] std::string ToString() const;
    // Accepts the 36-character form (any hex case) or 32 bare hex digits.
    [[nodiscard]] static std::optional<Guid> Parse(std::string_view text);
    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

class Random {
public:
    static void InitState(uint64_t seed);

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    [[nodiscard]] static float Value();
    [[nodiscard]] static Vector2 InsideUnitCircle();
    [[nodiscard]] static Vector3 InsideUnitSphere();
    [[nodiscard]] static uint64_t NextBits();
    // A random (version 4) GUID from the seeded stream.
    [[nodiscard]] static Guid NewGuid();
};

}  // namespace Platform
