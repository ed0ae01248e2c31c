#pragma once
// The phase of the running round. LevelComplete is final for the level, won or lost.

#include <cstdint>

#include "platform/assets/reflection.h"

namespace Ironvale {

enum class RoundStatus : int32_t { UnitSelection = 0, PathDrawing = 1, Running = 2, Finished = 3, LevelComplete = 4 };

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::RoundStatus, UnitSelection, PathDrawing, Running, Finished, LevelComplete)
