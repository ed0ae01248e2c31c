/*
 * Finds or creates an engine's physics module and hands each fixed step to its gameplay world,
 * then to its effect world if there is one. Lookups go through a cached engine and module pair,
 * which Of fills and the destructor clears. WorldFor decides which world a collider or body joins;
 * it builds the effect world at the first object that needs it and links the gameplay world to it.
 */
#include "platform/physics/physics_module.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/effect_physics.h"
#include "platform/physics/internal/physics_world.h"

namespace Platform::Physics {

namespace {
// Every query looks the module up; the last answer is kept until that module goes.
Engine* s_engine = nullptr;
PhysicsModule* s_module = nullptr;
}  // namespace

PhysicsModule::PhysicsModule() : _world(std::make_unique<Detail::World>()) {}

PhysicsModule::~PhysicsModule() {
    // The gameplay world's copies leave the effect world before either goes.
    _world->MirrorInto(nullptr);
    _effects.reset();
    // Another engine's module may be the cached one, and it stays cached when this one goes.
    if (s_module == this) {
        s_module = nullptr;
        s_engine = nullptr;
    }
}

PhysicsModule& PhysicsModule::Of(Engine& engine) {
    if (s_engine == &engine && s_module != nullptr) return *s_module;
    PhysicsModule* module = engine.GetModule<PhysicsModule>();
    if (module == nullptr) module = &engine.AddModule(std::make_unique<PhysicsModule>());
    s_engine = &engine;
    s_module = module;
    return *module;
}

PhysicsModule& PhysicsModule::Current() { return Of(Engine::Current()); }

PhysicsModule* PhysicsModule::TryCurrent() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return nullptr;
    if (s_engine == engine && s_module != nullptr) return s_module;
    // Not cached, as the answer may be null; only Of fills the cache.
    return engine->GetModule<PhysicsModule>();
}

void PhysicsModule::PhysicsStep(float fixedDelta) {
    _world->Step(fixedDelta);
    if (_effects) _effects->Step(fixedDelta);
}

Detail::World& PhysicsModule::WorldFor(const GameObject& object) {
    if (!EffectPhysics::Above(object)) return *_world;
    if (!_effects) {
        _effects = std::make_unique<Detail::World>();
        // Copies the qualifying colliders already in the gameplay world, so the effect world does
        // not start out empty.
        _world->MirrorInto(_effects.get());
    }
    return *_effects;
}

size_t PhysicsModule::EffectColliderCount() const { return _effects ? _effects->ProxyCount() : 0; }

size_t PhysicsModule::EffectBodyCount() const { return _effects ? _effects->BodyCount() : 0; }

size_t PhysicsModule::ColliderCount() const { return _world->ProxyCount(); }

size_t PhysicsModule::BodyCount() const { return _world->BodyCount(); }

size_t PhysicsModule::AwakeBodyCount() const { return _world->AwakeBodyCount(); }

}  // namespace Platform::Physics
