/*
 * Declares the enumerations, records, assets and component that the test content is built from. A
 * UnitPreset combines a Side, Stats and a list of Effects into one asset, and a Soldier refers to
 * it beside references to scene objects, other soldiers and an effect class. The member
 * initialisers are the values that stand when content leaves a field out, so tests depend on them.
 */
#pragma once
// Small content types that use every kind of serialized field.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/reflection.h"

namespace Testing {

enum class Side : int32_t { Player = 0, Enemy = 1 };
enum class Flavor : int32_t { Plain = 3, Spicy = 7 };  // no names: read and written as numbers

struct Stats {
    int32_t health = 10;
    float speed = 1.5f;
    static void Reflect(Platform::Reflector& r);
};

// An interface whose implementers content picks by name.
class Effect {
public:
    virtual ~Effect() = default;
    // The concrete effects do not write this themselves: IRONVALE_RECORD has to supply it, or they
    // would stay abstract and could not be created.
    [[nodiscard]] virtual std::string_view TypeName() const = 0;
    [[nodiscard]] virtual int Apply(int value) const = 0;
};

class AddEffect final : public Effect {
public:
    IRONVALE_RECORD(AddEffect)
    int32_t amount = 1;
    static void Reflect(Platform::Reflector& r);
    [[nodiscard]] int Apply(int value) const override { return value + amount; }
};

class ScaleEffect final : public Effect {
public:
    IRONVALE_RECORD(ScaleEffect)
    float factor = 2.f;
    static void Reflect(Platform::Reflector& r);
    // Multiplies as float and then cuts toward zero: 5 with a factor of 1.5 gives 7.5 and returns
    // 7.
    [[nodiscard]] int Apply(int value) const override { return static_cast<int>(static_cast<float>(value) * factor); }
};

class UnitPreset final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(UnitPreset, Platform::SettingsAsset)
    std::string title;
    Side side = Side::Player;
    Stats stats;
    Platform::Color tint{1.f};
    // Held through the interface so that one list can mix kinds of effect.
    std::vector<std::shared_ptr<Effect>> effects;
    std::map<Side, int32_t> bounty;
    static void Reflect(Platform::Reflector& r);
};

// Another asset type, to test type mismatches.
class Palette final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(Palette, Platform::SettingsAsset)
    std::vector<Platform::Color> colors;
    static void Reflect(Platform::Reflector& r);
};

class Soldier final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Soldier, Platform::Component)
    bool brave = false;
    int32_t rank = 0;
    uint32_t medals = 0;
    float reach = 0.f;
    std::string motto;
    Platform::Vector2 offset{0.f};
    Platform::Vector3 target{0.f};
    Platform::Quaternion aim = Platform::Math::Identity();
    Platform::Guid id;
    Side side = Side::Player;
    Flavor flavor = Flavor::Plain;
    // The braces zero the array; without them its elements would start with indeterminate values.
    std::array<int32_t, 3> slots{};
    std::map<std::string, float> weights;
    std::map<Platform::Guid, std::string> byGuid;
    // Const because soldiers naming the same preset share one loaded asset, and a change made
    // through one would show in the others.
    Platform::Ref<const UnitPreset> preset;
    Platform::Ref<Platform::GameObject> buddy;
    Platform::Ref<Soldier> leader;
    // Leads to an inactive prototype, so it has to be cloned with Instantiate to get a live
    // object.
    Platform::Ref<Platform::GameObject> spawnTemplate;
    // Entries may be null, so each one needs a check before use.
    std::vector<Platform::Ref<Soldier>> squad;
    Platform::ClassRef<Effect> effectClass;
    static void Reflect(Platform::Reflector& r);
};

}  // namespace Testing

// Names for content files go with the enumeration, so every file that reads it sees them.
IRONVALE_ENUM_NAMES(Testing::Side, Player, Enemy)
