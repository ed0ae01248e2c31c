#pragma once
// The engine side of physics: the world every enabled collider and body lives in. Each fixed step
// it brings the world up to date with the Transforms, simulates the bodies, writes them back and
// sends trigger enter and exit. The first collider, body or query of an engine adds it.
//
// Colliders and bodies under an EffectPhysics object live in a second world instead, the effect
// world: queries, triggers and the gameplay bodies never see them. It holds a copy of every
// solid collider of the gameplay world that no body carries (ground, walls, units), so effect
// bodies still land and bounce; it comes with the first effect collider or body and goes with
// the engine.

#include <cstddef>
#include <memory>

#include "platform/core/engine.h"

namespace Platform {
class GameObject;
}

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

    // The effect world's colliders and bodies (0 while it has none).
    [[nodiscard]] size_t EffectColliderCount() const;
    [[nodiscard]] size_t EffectBodyCount() const;

    [[nodiscard]] Detail::World& World() { return *_world; }
    // The world a collider or body on `object` joins: the effect world under an enabled
    // EffectPhysics, else the gameplay one.
    [[nodiscard]] Detail::World& WorldFor(const GameObject& object);
    // The effect world if it was made.
    [[nodiscard]] Detail::World* Effects() { return _effects.get(); }

private:
    std::unique_ptr<Detail::World> _world;
    std::unique_ptr<Detail::World> _effects;
};

}  // namespace Platform::Physics
