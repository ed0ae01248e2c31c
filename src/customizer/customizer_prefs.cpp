/*
 * Stores the bought and selected flags as integers, 1 or 0, under a prefix plus the item's
 * composed key. Both readers go through Test, which supplies the value for keys never written.
 * Selecting an item does not clear the others; CustomizerCategoryOf does that before it calls
 * SetSelected.
 */
#include "customizer/customizer_prefs.h"

#include "platform/prefs/prefs.h"

namespace Gameplay::UnitsCustomizer {

// Skin, "Archer" and "Red" give "SKIN_Archer_Red". Changing this format would cut players off from
// flags already stored.
std::string CustomizerObjectKey::GetKey() const {
    std::string key(GroupWord(CategoryGroup));
    key += '_';
    key += CategoryKey;
    key += '_';
    key += SkinKey;
    return key;
}

namespace {
// Unwritten keys read 1 only for the category's default item.
bool Test(const std::string& storedKey, const CustomizerObjectKey& key, const CustomizerObjectKey& defaultKey) {
    // Used only when nothing is stored: a default item with a written 0 reads as not selected.
    const int32_t fallback = key.GetKey() == defaultKey.GetKey() ? 1 : 0;
    return Platform::Prefs::GetInt(storedKey, fallback) == 1;
}
}  // namespace

std::string CustomizerPrefs::BoughtKey(const CustomizerObjectKey& key) { return std::string(BoughtPrefix) + key.GetKey(); }
std::string CustomizerPrefs::SelectionKey(const CustomizerObjectKey& key) {
    return std::string(SelectionPrefix) + key.GetKey();
}

bool CustomizerPrefs::IsBought(const CustomizerObjectKey& key, const CustomizerObjectKey& defaultBoughtKey) {
    return Test(BoughtKey(key), key, defaultBoughtKey);
}
void CustomizerPrefs::SetBought(const CustomizerObjectKey& key) { Platform::Prefs::SetInt(BoughtKey(key), 1); }
void CustomizerPrefs::SetNotBought(const CustomizerObjectKey& key) { Platform::Prefs::SetInt(BoughtKey(key), 0); }
bool CustomizerPrefs::IsSelected(const CustomizerObjectKey& key, const CustomizerObjectKey& defaultSelectedKey) {
    return Test(SelectionKey(key), key, defaultSelectedKey);
}
void CustomizerPrefs::SetSelected(const CustomizerObjectKey& key) { Platform::Prefs::SetInt(SelectionKey(key), 1); }
// Writes 0 instead of removing the key, since a missing key would make the default item read as
// selected again.
void CustomizerPrefs::SetNotSelected(const CustomizerObjectKey& key) { Platform::Prefs::SetInt(SelectionKey(key), 0); }

}  // namespace Gameplay::UnitsCustomizer
