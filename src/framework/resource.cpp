/*
 * Holds the rules by which counters accept a new amount. Stored kinds go through Store, which
 * keeps memory and stored settings equal, while LevelScorePoints changes memory alone.
 */
#include "framework/resource.h"

#include <cstdint>

#include "platform/prefs/prefs.h"

namespace Keystack::Systems::Resources {

void StoredResource::Store(int32_t value) {
    _currentValue = value;
    Platform::Prefs::SetInt(Key(), value);
}

// A missing key reads as 0, and Store writes that back, so the key exists after the first load.
void StoredResource::GetSavedValue() { Store(Platform::Prefs::GetInt(Key(), 0)); }

void StoredResource::Add(int32_t count) {
    if (count < 0) return;
    // Saturates: a balance that wrapped round to a negative number would be lost.
    const int64_t next = static_cast<int64_t>(_currentValue) + count;
    // With 2147483640 held, adding 10 stores 2147483647.
    Store(next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next));
}

void StoredResource::Set(int32_t count) {
    if (count < 0) return;
    Store(count);
}

void LevelScorePoints::Add(int32_t count) {
    if (count < 0) return;
    const int64_t next = static_cast<int64_t>(_currentValue) + count;
    // Unlike in the stored kinds, an overflowing sum is refused whole: 2147483640 plus 10 stays
    // 2147483640.
    if (next < 0 || next > INT32_MAX) return;
    _currentValue = static_cast<int32_t>(next);
}

void LevelScorePoints::Set(int32_t count) {
    if (count < 0) return;
    _currentValue = count;
}

void PrefsResource::Set(int32_t count) { Store(count < 0 ? 0 : count); }

const std::vector<std::string_view>& KnownResourceKinds() {
    static const std::vector<std::string_view> kinds = {Currency::StaticKindName, XP::StaticKindName,
                                                        ProgressLevel::StaticKindName, LevelScorePoints::StaticKindName};
    return kinds;
}

// Keep this order equal to that of KnownResourceKinds; the two lists are written out separately.
std::vector<std::unique_ptr<Resource>> CreateAllResources() {
    std::vector<std::unique_ptr<Resource>> all;
    all.push_back(std::make_unique<Currency>());
    all.push_back(std::make_unique<XP>());
    all.push_back(std::make_unique<ProgressLevel>());
    all.push_back(std::make_unique<LevelScorePoints>());
    return all;
}

}  // namespace Keystack::Systems::Resources
