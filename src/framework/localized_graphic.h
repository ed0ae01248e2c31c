#pragma once
// Puts the sprite for the current language into the image on the same object, when created and on
// ResetValue; falls back to the first language's sprite (with a warning).

#include <optional>
#include <string>
#include <vector>

#include "framework/system_language.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace Keystack::Systems::Localization {

struct LocalizedGraphicSetting {
    SystemLanguage language = SystemLanguage::English;
    std::string sprite;  // content path, "sprites/title_en"
    static void Reflect(Platform::Reflector& r);
};

class LocalizedGraphic final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LocalizedGraphic, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    void Awake() override { ResetValue(); }
    void ResetValue();
    // The sprite path for the current language, else the first language's; none when neither has one.
    [[nodiscard]] std::optional<std::string> GetSprite();

    // Editor-set.
    std::vector<LocalizedGraphicSetting> settings;
    Platform::Ref<Platform::UI::Image> thisImage;  // found on first use when not set
};

}  // namespace Keystack::Systems::Localization
