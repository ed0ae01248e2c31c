#pragma once
// The level number the player is shown ("LevelIndex"), written into a text after every scene load
// when the active scene is a level of the list; other scenes leave the text alone.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Platform::UI {
class Text;
}

namespace Interface {

class LevelIndex final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelIndex, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded();

    Platform::Ref<Platform::UI::Text> levelIndex;
    Platform::Subscription _sceneLoaded;
};

}  // namespace Interface
