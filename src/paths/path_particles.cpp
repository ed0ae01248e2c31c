/*
 * Keeps at most one effect object per unit id and destroys an effect when another replaces it,
 * when it is removed, or when this component goes.
 */
#include "paths/path_particles.h"

#include "platform/core/game_object.h"

namespace Ironvale {

namespace {
void DestroyEffect(const Platform::Ref<Platform::GameObject>& effect) {
    if (Platform::GameObject* object = effect.Get()) Platform::Object::Destroy(object);
}
}  // namespace

void PathParticles::Add(int32_t unitId, Platform::GameObject& particle) {
    if (const auto it = _particles.find(unitId); it != _particles.end()) {
        // Registering the object already held must not destroy it, since it stays in use.
        if (it->second.Get() != &particle) DestroyEffect(it->second);
        // The old entry has to go first: emplace leaves an existing key untouched.
        _particles.erase(it);
    }
    _particles.emplace(unitId, &particle);
}

void PathParticles::TryRemove(int32_t unitId) {
    const auto it = _particles.find(unitId);
    if (it == _particles.end()) return;
    DestroyEffect(it->second);
    _particles.erase(it);
}

void PathParticles::RemoveAll() {
    for (const auto& [unitId, effect] : _particles) DestroyEffect(effect);
    _particles.clear();
}

Platform::GameObject* PathParticles::Find(int32_t unitId) const {
    const auto it = _particles.find(unitId);
    return it != _particles.end() ? it->second.Get() : nullptr;
}

void PathParticles::OnDestroy() { RemoveAll(); }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PathParticles)
