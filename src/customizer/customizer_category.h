#pragma once
// A category of customization items (one per kind of unit look): a free default item, further
// items in shop order, the shown level from which they open, and the stored flags bought and
// selected for each. Unit visualizations ask it for the worn item; the shop buys and selects
// through it.
//
// The typed part lives in CustomizerCategoryOf<T> (one name cannot be both a class and a template).

#include <cstdint>
#include <string>
#include <vector>

#include "customizer/customizer_category_group.h"
#include "customizer/customizer_object_config.h"
#include "customizer/customizer_prefs.h"
#include "platform/assets/asset.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/prefs/prefs.h"

namespace Gameplay::UnitsCustomizer {

class CustomizerCategory : public Platform::SettingsAsset {
public:
    using Super = Platform::SettingsAsset;
    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("UnlockLevel", &CustomizerCategory::UnlockLevel);
    }

    // Shown level number ("LevelIndex") from which the items are open.
    int32_t UnlockLevel = 0;
    // Raised when the worn item changes, also when the same item is chosen again.
    Platform::Event<CustomizerCategory&> OnSelectedChanged;

    [[nodiscard]] virtual std::vector<const CustomizerObjectConfig*> GetCustomConfigs() const = 0;
    [[nodiscard]] virtual const CustomizerObjectConfig* GetSelected() = 0;
    [[nodiscard]] virtual const CustomizerObjectConfig* GetDefault() const = 0;
    virtual void SetSelected(const CustomizerObjectConfig* item) = 0;
    [[nodiscard]] virtual bool IsSelected(const CustomizerObjectConfig* item) const = 0;
    virtual void SetBought(const CustomizerObjectConfig* item) = 0;
    [[nodiscard]] virtual bool IsBought(const CustomizerObjectConfig* item) const = 0;
    // The stored-settings identity of an item of this category.
    [[nodiscard]] virtual CustomizerObjectKey ItemKey(const CustomizerObjectConfig* item) const = 0;
    // Whether the item is this category's default or one of its custom items.
    [[nodiscard]] bool Contains(const CustomizerObjectConfig* item) const {
        if (item == nullptr) return false;
        if (item == GetDefault()) return true;
        for (const CustomizerObjectConfig* other : GetCustomConfigs())
            if (other == item) return true;
        return false;
    }
    virtual void OnSelectedChangedInvoke() {
        if (!OnSelectedChanged.Empty()) OnSelectedChanged.Invoke(*this);
    }

    // The same answer for every item: the category opens as a whole.
    [[nodiscard]] bool IsLocked(const CustomizerObjectConfig* /*item*/) const {
        return Platform::Prefs::GetInt("LevelIndex", 1) < UnlockLevel;
    }
};

template <class T>
class CustomizerCategoryOf : public CustomizerCategory {
public:
    using Super = CustomizerCategory;
    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("Key", &CustomizerCategoryOf::Key);
        r.Field("CategoryGroup", &CustomizerCategoryOf::CategoryGroup);
        r.Field("DefaultConfig", &CustomizerCategoryOf::DefaultConfig);
        r.Field("CustomConfigs", &CustomizerCategoryOf::CustomConfigs);
    }

    std::string Key;
    CustomizerCategoryGroup CategoryGroup = CustomizerCategoryGroup::Skin;
    Platform::Ref<T> DefaultConfig;
    std::vector<Platform::Ref<T>> CustomConfigs;

    void OnLoaded() override {
        if (Key.empty()) Platform::Log::Error(Platform::Format("Content: {0}: 'Key' is empty", AssetPath()));
        if (DefaultConfig.IsNull())
            Platform::Log::Error(Platform::Format("Content: {0}: 'DefaultConfig' is not set", AssetPath()));
    }

    [[nodiscard]] CustomizerObjectKey DefaultSelectedKey() const {
        return KeyOf(DefaultConfig.Get());
    }
    [[nodiscard]] CustomizerObjectKey KeyOf(const CustomizerObjectConfig* item) const {
        return {CategoryGroup, Key, item != nullptr ? item->Key : std::string()};
    }
    [[nodiscard]] CustomizerObjectKey ItemKey(const CustomizerObjectConfig* item) const override { return KeyOf(item); }

    [[nodiscard]] std::vector<const CustomizerObjectConfig*> GetCustomConfigs() const override {
        std::vector<const CustomizerObjectConfig*> items;
        items.reserve(CustomConfigs.size());
        for (const auto& item : CustomConfigs)
            if (item.Get() != nullptr) items.push_back(item.Get());
        return items;
    }
    [[nodiscard]] const CustomizerObjectConfig* GetSelected() override { return GetPlayerSelected(); }
    [[nodiscard]] const CustomizerObjectConfig* GetDefault() const override { return DefaultConfig.Get(); }
    void SetSelected(const CustomizerObjectConfig* item) override {
        const T* typed = dynamic_cast<const T*>(item);
        if (typed == nullptr && item != nullptr) {
            Platform::Log::Error(Platform::Format("Cant set selected, this category dont has th skin |{0}|", item->Key));
            return;
        }
        SetPlayerSelected(typed);
    }
    [[nodiscard]] bool IsSelected(const CustomizerObjectConfig* item) const override {
        return item != nullptr && CustomizerPrefs::IsSelected(KeyOf(item), DefaultSelectedKey());
    }
    void SetBought(const CustomizerObjectConfig* item) override {
        if (item == nullptr) return;
        CustomizerPrefs::SetBought(KeyOf(item));
    }
    [[nodiscard]] bool IsBought(const CustomizerObjectConfig* item) const override {
        return item != nullptr && CustomizerPrefs::IsBought(KeyOf(item), DefaultSelectedKey());
    }

    // The worn item: the first custom item whose flag says so, else the default item, which is
    // stored as worn (and announced) when its own flag had been cleared. Null without a default.
    [[nodiscard]] const T* GetPlayerSelected() {
        for (const auto& item : CustomConfigs)
            if (item.Get() != nullptr && IsSelected(item.Get())) return item.Get();
        const T* fallback = DefaultConfig.Get();
        if (fallback == nullptr) return nullptr;
        if (!IsSelected(fallback)) {
            CustomizerPrefs::SetSelected(KeyOf(fallback));
            OnSelectedChangedInvoke();
        }
        return fallback;
    }

    void SetPlayerSelected(const T* item) {
        if (!ContainsTyped(item)) {
            Platform::Log::Error(Platform::Format("Cant set selected, this category dont has th skin |{0}|",
                                                  item != nullptr ? item->Key : std::string("none")));
            return;
        }
        for (const auto& other : CustomConfigs)
            if (other.Get() != nullptr) CustomizerPrefs::SetNotSelected(KeyOf(other.Get()));
        if (DefaultConfig.Get() != nullptr) CustomizerPrefs::SetNotSelected(KeyOf(DefaultConfig.Get()));
        CustomizerPrefs::SetSelected(KeyOf(item));
        OnSelectedChangedInvoke();
    }

private:
    [[nodiscard]] bool ContainsTyped(const T* item) const {
        if (item == nullptr) return false;
        if (item == DefaultConfig.Get()) return true;
        for (const auto& other : CustomConfigs)
            if (other.Get() == item) return true;
        return false;
    }
};

}  // namespace Gameplay::UnitsCustomizer
