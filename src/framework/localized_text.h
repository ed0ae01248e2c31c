#pragma once
// Puts the text for its key into the label on the same object, when created and on ResetValue or
// SetKey (a language change does not refresh labels already shown).

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Keystack::Systems::Localization {

class LocalizedText final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LocalizedText, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    void Awake() override { ResetValue(); }

    // The text for the key; the label's own text when the key is empty (with a warning) or when
    // there is no localization service.
    [[nodiscard]] std::string GetValue();
    void ResetValue();
    void SetKey(std::string newKey);
    [[nodiscard]] const std::string& Key() const { return key; }

    // Editor-set.
    std::string key;
    Platform::Ref<Platform::UI::Text> text;  // found on first use when not set

private:
    Platform::UI::Text* Label();
};

}  // namespace Keystack::Systems::Localization
