#pragma once
// Shows a level's tutorial text: fills the label, then tells the tutorial view to open. When the
// label carries a LocalizedText, the level's text is a localization key ("tutorial.level_01").

#include <string>

#include "core/i_tutorial_panel.h"
#include "framework/singleton.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Interface {

// The round controller finds it as its tutorial panel.
class Tutorial final : public Keystack::Miscellaneous::Singleton<Tutorial>, public Ironvale::ITutorialPanel {
public:
    IRONVALE_COMPONENT(Tutorial, Keystack::Miscellaneous::Singleton<Tutorial>)
    static void Reflect(Platform::Reflector& r);

    void Initialize() override {}
    // Sets the label (through its LocalizedText, if any), then sends "ShowCustomTutorial".
    void ShowTutor(const std::string& text) override;

    void SetTutorialText(Platform::UI::Text* label) { _tutorialText = label; }

private:
    Platform::Ref<Platform::UI::Text> _tutorialText;
};

}  // namespace Interface
