#pragma once
// The framework's own event types, raised through GlobalEventsSystem (not the screens' named
// game events). Values are stored in content by name.

#include <cstdint>

#include "platform/assets/reflection.h"

namespace Keystack::Systems::GlobalEvents {

enum class GlobalEventType : int32_t {
    None = 0,
    LevelInitialized = 1,      // the Test component
    LevelVictory = 2,          // bindings only
    LevelDefeat = 3,           // bindings only
    ProgressLevelChanged = 4,  // ProgressSystem, when the progress level changes
    XPChanged = 5,             // ProgressSystem, when the XP count changes
};

inline constexpr int32_t GlobalEventTypeCount = 6;

}  // namespace Keystack::Systems::GlobalEvents

IRONVALE_ENUM_NAMES(Keystack::Systems::GlobalEvents::GlobalEventType, None, LevelInitialized, LevelVictory, LevelDefeat,
                    ProgressLevelChanged, XPChanged)
