#pragma once
// The defeat panel: activates EnablePanel on "LevelDefeat", deactivates it when a new attempt begins.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform {
class GameObject;
}

namespace Interface {

class GameLosePanel final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GameLosePanel, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::GameObject> EnablePanel;
};

}  // namespace Interface
