#pragma once
// The stored record of what the player owns and wears: one integer per item under
// "BOUGHT_KEY_" / "SELECTION_KEY_" + group word + "_" + category key + "_" + item key.
// An item never written is owned and worn exactly when it is its category's default item.

#include <string>

#include "customizer/customizer_category_group.h"

namespace Gameplay::UnitsCustomizer {

struct CustomizerObjectKey {
    CustomizerCategoryGroup CategoryGroup = CustomizerCategoryGroup::Skin;
    std::string CategoryKey;
    std::string SkinKey;  // the item key, for weapons too

    // "WEAPON_sword_axe".
    [[nodiscard]] std::string GetKey() const;
    [[nodiscard]] std::string ToString() const { return GetKey(); }
    friend bool operator==(const CustomizerObjectKey&, const CustomizerObjectKey&) = default;
};

class CustomizerPrefs {
public:
    static constexpr std::string_view BoughtPrefix = "BOUGHT_KEY_";
    static constexpr std::string_view SelectionPrefix = "SELECTION_KEY_";

    [[nodiscard]] static bool IsBought(const CustomizerObjectKey& key, const CustomizerObjectKey& defaultBoughtKey);
    static void SetBought(const CustomizerObjectKey& key);
    static void SetNotBought(const CustomizerObjectKey& key);
    [[nodiscard]] static bool IsSelected(const CustomizerObjectKey& key, const CustomizerObjectKey& defaultSelectedKey);
    static void SetSelected(const CustomizerObjectKey& key);
    static void SetNotSelected(const CustomizerObjectKey& key);

    [[nodiscard]] static std::string BoughtKey(const CustomizerObjectKey& key);
    [[nodiscard]] static std::string SelectionKey(const CustomizerObjectKey& key);
};

}  // namespace Gameplay::UnitsCustomizer
