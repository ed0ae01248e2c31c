#pragma once
// Keeps its object (the root of its hierarchy) alive through scene loads.

#include "platform/core/component.h"

namespace Keystack::Miscellaneous {

class KeepAlive final : public Platform::Component {
public:
    IRONVALE_COMPONENT(KeepAlive, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void Awake() override;

private:
    bool _keepAlive = true;
};

}  // namespace Keystack::Miscellaneous
