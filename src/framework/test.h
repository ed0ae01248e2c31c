#pragma once
// Before its first frame: loads (or creates) the SettingTest file, writes it back, and raises the
// global event LevelInitialized.

#include "platform/core/component.h"

namespace Keystack::Miscellaneous {

class Test final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Test, Platform::Component)

    void Start() override;
};

}  // namespace Keystack::Miscellaneous
