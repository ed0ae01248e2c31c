#pragma once
// The level's start and result, for its listeners (analytics, sounds, result screens).

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/event.h"

namespace Ironvale {

enum class LevelFinishType : int32_t {
    Win = 0,
    Lose = 1,
    RewardedSkip = 2,  // skipped after a rewarded advertisement
    Leave = 3,         // the application quit before a result
};

struct LevelStartArgs {};

struct LevelFinishArgs {
    explicit LevelFinishArgs(LevelFinishType finish) : result(finish) {}
    LevelFinishType result;
};

using LevelStartEvent = Platform::Event<const LevelStartArgs&>;
using LevelFinishEvent = Platform::Event<const LevelFinishArgs&>;

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::LevelFinishType, Win, Lose, RewardedSkip, Leave)
