#pragma once
// The content name of an enumeration value, for log lines ("Running", "Archer").

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/reflection.h"

namespace Ironvale {

template <class E>
[[nodiscard]] std::string EnumName(E value) {
    if constexpr (Platform::EnumNames<E>::Defined) {
        for (const auto& [v, name] : Platform::EnumNames<E>::Values)
            if (v == value) return std::string(name);
    }
    return std::to_string(static_cast<int64_t>(value));
}

}  // namespace Ironvale
