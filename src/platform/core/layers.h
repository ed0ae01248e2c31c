#pragma once
// Layer names (0..31) and tags of the project; the content layer fills them from the project
// settings at start-up.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Layers {
public:
    static constexpr int32_t Count = 32;
    // -1 when no layer has that name.
    [[nodiscard]] static int32_t NameToLayer(std::string_view name);
    // Empty for unnamed layers and out-of-range numbers.
    [[nodiscard]] static const std::string& LayerToName(int32_t layer);
    static void SetName(int32_t layer, std::string name);
    // Back to the built-in names only.
    static void Reset();
};

// A set of layers as bits (layer n is 1 << n).
struct LayerMask {
    uint32_t Value = 0;
    // Unknown names are skipped with a warning.
    [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
    [[nodiscard]] bool Contains(int32_t layer) const {
        return layer >= 0 && layer < Layers::Count && (Value & (1u << layer)) != 0;
    }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class Tags {
public:
    [[nodiscard]] static bool IsDefined(std::string_view tag);
    static void Define(std::string tag);
    [[nodiscard]] static const std::vector<std::string>& All();
    // Back to the built-in tags only.
    static void Reset();
};

}  // namespace Platform
