/*
 * Fills a label from a localization key. ResetValue gets the text through GetValue, which asks the
 * LocalizationManager, and writes it to the label that Label finds; SetKey stores a new key and
 * takes the same path.
 */
#include "framework/localized_text.h"

#include "framework/debug_system.h"
#include "framework/localization_manager.h"
#include "platform/core/game_object.h"

namespace Keystack::Systems::Localization {

void LocalizedText::Reflect(Platform::Reflector& r) {
    r.Field("key", &LocalizedText::key);
    r.Field("text", &LocalizedText::text);
}

Platform::UI::Text* LocalizedText::Label() {
    // A label set in the editor is kept; while the reference is null, each call searches the
    // object again.
    if (text.IsNull()) text = GetGameObject().GetComponent<Platform::UI::Text>();
    return text.Get();
}

std::string LocalizedText::GetValue() {
    Platform::UI::Text* label = Label();
    const std::string current = label != nullptr ? label->GetText() : std::string();
    if (key.empty()) {
        Debugging::DebugSystem::Log("Localization Manager - " + GetGameObject().Name() +
                                        " - Нет локализационного ключа. Оставляем значение по умолчанию",
                                    true);
        // ResetValue then writes the label's own text back, so SetKey with an empty key leaves the
        // text of the previous key on show.
        return current;
    }
    if (LocalizationManager* manager = LocalizationManager::Instance()) return manager->GetLocalizedValue(key);
    return current;
}

void LocalizedText::ResetValue() {
    Platform::UI::Text* label = Label();
    std::string value = GetValue();
    if (label != nullptr) label->SetText(std::move(value));
}

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    ResetValue();
}

}  // namespace Keystack::Systems::Localization

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Localization::LocalizedText)
