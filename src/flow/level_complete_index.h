#pragma once
// The completion text. On "LevelVictory": completeText with {0} replaced by the shown level number
// in a level of the list, completeText as it is elsewhere.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform::UI {
class Text;
}

namespace Interface {

class LevelCompleteIndex final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelCompleteIndex, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

private:
    std::string completeText = "Level {0} completed";
    Platform::Ref<Platform::UI::Text> levelCompleteText;
};

}  // namespace Interface
