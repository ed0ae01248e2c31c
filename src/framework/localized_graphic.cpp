/*
 * Chooses a sprite path by language and puts it into an image. ResetValue finds the image and asks
 * GetSprite, which searches the settings for the manager's current language and then for its first
 * language. Without a localization service, or with no entry for either language, there is no path
 * to show.
 */
#include "framework/localized_graphic.h"

#include "framework/debug_system.h"
#include "framework/localization_manager.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"

namespace Keystack::Systems::Localization {

using Debugging::DebugSystem;

void LocalizedGraphicSetting::Reflect(Platform::Reflector& r) {
    r.Field("language", &LocalizedGraphicSetting::language);
    r.Field("sprite", &LocalizedGraphicSetting::sprite);
}

void LocalizedGraphic::Reflect(Platform::Reflector& r) {
    r.Field("settings", &LocalizedGraphic::settings);
    r.Field("thisImage", &LocalizedGraphic::thisImage);
}

std::optional<std::string> LocalizedGraphic::GetSprite() {
    const LocalizationManager* manager = LocalizationManager::Instance();
    const std::string& name = GetGameObject().Name();
    if (manager == nullptr) {
        DebugSystem::LogError("LocalizedGraphic - Объект " + name +
                              " не обнаружил экземпляр системы локализации, локализация невозможна!");
        return std::nullopt;
    }
    // The first entry for a language wins, so a second one for the same language has no effect.
    auto spriteFor = [&](SystemLanguage language) -> const LocalizedGraphicSetting* {
        for (const auto& setting : settings)
            if (setting.language == language) return &setting;
        return nullptr;
    };
    // This is the chosen language, not the one the texts were loaded from: with French chosen and
    // English texts standing in, a French sprite is still used if there is one.
    const SystemLanguage current = manager->GetCurrentLanguage();
    if (const auto* setting = spriteFor(current)) return setting->sprite;
    DebugSystem::Log(Platform::Format("LocalizedGraphic - У объекта {0} нет спрайта для текущего языка {1}! Будет "
                                      "использован спрайт для языка по умолчанию!",
                                      name, LanguageName(current)),
                     true);
    // With French chosen on a German device and sprites for German and English, the German one is
    // used. When the manager's override is on, both languages are the same, so this second search
    // finds nothing either.
    const SystemLanguage first = manager->GetFirstLanguage();
    if (const auto* setting = spriteFor(first)) return setting->sprite;
    DebugSystem::LogError(
        Platform::Format("LocalizedGraphic - У объекта {0} нет спрайта для языка по умолчанию {1}!", name, LanguageName(first)));
    return std::nullopt;
}

void LocalizedGraphic::ResetValue() {
    if (thisImage.IsNull()) thisImage = GetGameObject().GetComponent<Platform::UI::Image>();
    std::optional<std::string> sprite = GetSprite();
    // When there is no sprite an empty path is passed on, so SetSprite is called in either case.
    if (Platform::UI::Image* image = thisImage.Get()) image->SetSprite(sprite.value_or(std::string()));
}

}  // namespace Keystack::Systems::Localization

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Localization::LocalizedGraphic)
