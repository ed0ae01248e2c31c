#pragma once
// Gives the ground and the field objects of each level their materials in a random order: the
// lists come from this component (the defaults) and from the current level's settings, which
// replace the list of every group they name. The order is drawn again at every level start and
// dealt out, once a scene has loaded, to the objects tagged with the group's name.
//
// The order comes from a generator of its own, so the dressing never draws from the stream the
// battle uses.

#include <map>
#include <random>
#include <vector>

#include "core/level_settings.h"
#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {

class MaterialRandomizer final : public Platform::Component {
public:
    IRONVALE_COMPONENT(MaterialRandomizer, Platform::Component)

    using MaterialLists = std::map<LevelObjectsGroup, std::vector<Platform::Ref<Platform::Asset>>>;

    MaterialRandomizer() = default;
    MaterialRandomizer(const MaterialRandomizer& other);

    static void Reflect(Platform::Reflector& r);  // _materialsByGroups

    // Takes the current level's lists into the working map and shuffles every group.
    void UpdateMaterials();
    // The same for `level` (none: only the shuffle).
    void UpdateMaterials(const LevelSettings* level);
    // Deals each group's materials, in turn, to the scene objects tagged with its name that have
    // a renderer (in the order the engine finds them).
    void ApplyMaterials() const;

    // The working map: the editor lists as later levels replaced them, in the last drawn order.
    [[nodiscard]] const MaterialLists& RandomizedMaterials() const { return _materialsByGroups; }
    // Tests give the order a known start.
    void Seed(uint64_t seed) { _random.seed(seed); }

    // An entry for every group, empty until content fills it.
    MaterialLists _materialsByGroups{{LevelObjectsGroup::LevelGround, {}}, {LevelObjectsGroup::LevelGameField, {}}};

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::mt19937_64 _random{std::random_device{}()};
    Platform::Subscription _sceneLoaded;
};

}  // namespace Ironvale
