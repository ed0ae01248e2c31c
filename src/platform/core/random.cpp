/*
 * Produces random numbers, points and Guids from one generator state per thread, and converts
 * Guids to and from text. The drawing functions all take their bits from NextBits, so each call
 * shifts what later calls on that thread return. Calling InitState with the same seed and
 * repeating the same calls gives the same results.
 */
#include "platform/core/random.h"

#include <cstdio>

namespace Platform {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified.
struct Generator {
    uint64_t s[4];
};

// Fixed starting words, so a thread that never calls InitState still gets a repeatable sequence.
thread_local Generator g_state{{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull}};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be between 1 and 63, because a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix gives four different words for any seed, so the state cannot become all zero, which
    // xoshiro could never leave.
    for (auto& word : g_state.s) word = SplitMix(x);
}

uint64_t Random::NextBits() {
    uint64_t* s = g_state.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty or reversed range returns the minimum without drawing any bits.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the difference can exceed int32_t: the full range gives 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 10 the limit is 18446744073709551610, so the top six values are drawn again.
    uint64_t bits = NextBits();
    while (bits >= limit) bits = NextBits();
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(bits % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives both ends of [0, 1].
    return static_cast<float>(NextBits() >> 40) / 16777215.f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        // Points in the square are redrawn until one falls inside the circle, about 79% per try,
        // so the number of draws varies.
        const Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::length2(p) <= 1.f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::length2(p) <= 1.f) return p;
    }
}

Guid Random::NewGuid() {
    Guid g{NextBits(), NextBits()};
    // Makes the third group of the text start with 4.
    g.High = (g.High & ~0xF000ull) | 0x4000ull;                        // version 4
    // Makes the fourth group start with 8, 9, a or b.
    g.Low = (g.Low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    return g;
}

std::string Guid::ToString() const {
    // 32 digits, four dashes and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(High >> 32),
                  static_cast<unsigned>((High >> 16) & 0xFFFF), static_cast<unsigned>(High & 0xFFFF),
                  static_cast<unsigned>(Low >> 48), static_cast<unsigned long long>(Low & 0xFFFFFFFFFFFFull));
    return text;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    std::string digits;
    if (text.size() == 36) {
        for (size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Dashes must stand at exactly these four positions and nowhere else.
            if (dash != (text[i] == '-')) return std::nullopt;
            if (!dash) digits += text[i];
        }
    } else if (text.size() == 32) {
        digits = text;
    } else {
        return std::nullopt;
    }
    Guid g;
    for (size_t i = 0; i < 32; ++i) {
        const int v = HexValue(digits[i]);
        if (v < 0) return std::nullopt;
        // The first 16 digits fill High and the rest Low, four bits at a time: "1f" gives 1, then
        // 16 + 15 = 31.
        uint64_t& word = i < 16 ? g.High : g.Low;
        word = (word << 4) | static_cast<uint64_t>(v);
    }
    return g;
}

}  // namespace Platform
