#include "screen/tutorial.h"

#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/ui/game_events.h"

namespace Interface {

void Tutorial::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_tutorialText", &Tutorial::_tutorialText);
}

void Tutorial::ShowTutor(const std::string& text) {
    if (Platform::UI::Text* label = _tutorialText.Get()) label->SetText(text);
    else Platform::Log::Warning(Platform::Format("Tutorial on |{0}| has no text label", GetGameObject().Path()));
    Platform::UI::GameEvents::Send("ShowCustomTutorial");
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::Tutorial)
