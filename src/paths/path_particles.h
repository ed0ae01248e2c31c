#pragma once
// The level's registry of drag effects, one per unit: a new drag for a unit replaces that unit's
// effect and leaves the others alone. The round controller holds the one instance. Effects it
// still holds when it goes are destroyed with it.

#include <cstdint>
#include <map>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class PathParticles final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PathParticles, Platform::Component)

    PathParticles() = default;
    // A copy starts with no effects: they belong to the original.
    PathParticles(const PathParticles& other) : Component(other) {}

    // Registers `particle` as the effect of `unitId`, destroying the one it had.
    void Add(int32_t unitId, Platform::GameObject& particle);
    // Destroys the effect of `unitId`, if any.
    void TryRemove(int32_t unitId);
    void RemoveAll();

    // The effect of `unitId`; null when it has none (or it was destroyed elsewhere).
    [[nodiscard]] Platform::GameObject* Find(int32_t unitId) const;
    [[nodiscard]] size_t Count() const { return _particles.size(); }

protected:
    void OnDestroy() override;

private:
    std::map<int32_t, Platform::Ref<Platform::GameObject>> _particles;
};

}  // namespace Ironvale
