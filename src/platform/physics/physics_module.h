#pragma once
// The engine side of physics: the world every enabled collider and body lives in. Each fixed step
// it brings the world up to date with the Transforms, simulates the bodies, writes them back and
// sends trigger enter and exit. The first collider, body or query of an engine adds it.

#include <cstddef>
#include <memory>

#include "platform/core/engine.h"

namespace Platform::Physics {

namespace Detail {
class World;
}

class PhysicsModule final : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    // The engine's physics module, added when it has none.
    [[nodiscard]] static PhysicsModule& Of(Engine& engine);
    // The current engine's.
    [[nodiscard]] static PhysicsModule& Current();
    // The current engine's if it has one; never adds.
    [[nodiscard]] static PhysicsModule* TryCurrent();

    void PhysicsStep(float fixedDelta) override;

    // Colliders and bodies in the world now.
    [[nodiscard]] size_t ColliderCount() const;
    [[nodiscard]] size_t BodyCount() const;
    // Dynamic bodies the world still simulates: not asleep, not kinematic.
    [[nodiscard]] size_t AwakeBodyCount() const;

    [[nodiscard]] Detail::World& World() { return *_world; }

private:
    std::unique_ptr<Detail::World> _world;
};

}  // namespace Platform::Physics
