#include "screen/tutorial.h"

#include "framework/localized_text.h"
#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/ui/game_events.h"

namespace Interface {

void Tutorial::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_tutorialText", &Tutorial::_tutorialText);
}

void Tutorial::ShowTutor(const std::string& text) {
    if (Platform::UI::Text* label = _tutorialText.Get()) {
        // A localized label takes the level's text as its key; a plain one shows it as it is.
        using Keystack::Systems::Localization::LocalizedText;
        if (auto* localized = label->GetGameObject().GetComponent<LocalizedText>()) localized->SetKey(text);
        else label->SetText(text);
    } else Platform::Log::Warning(Platform::Format("Tutorial on |{0}| has no text label", GetGameObject().Path()));
    Platform::UI::GameEvents::Send("ShowCustomTutorial");
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::Tutorial)
