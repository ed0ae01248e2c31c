#pragma once
// Names the localization key of the text on the same object. The text holds the English wording
// until the game's texts are looked up by key; a translation replaces it through this key.

#include <string>

#include "platform/core/component.h"

namespace Interface {

class TextKey final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TextKey, Platform::Component)

    static void Reflect(Platform::Reflector& r);

    [[nodiscard]] const std::string& Key() const { return key; }

private:
    std::string key;
};

}  // namespace Interface
