#pragma once
// A level-scene component that raises the level start itself (the level's advertisement hook,
// which starts the level once its interstitial closes or fails). Where a level has one, the round
// controller leaves the start to it; where it has none, the controller raises the start itself.

namespace Ironvale {

class ILevelStartHook {
public:
    virtual ~ILevelStartHook() = default;
};

}  // namespace Ironvale
