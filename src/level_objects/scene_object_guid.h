#pragma once
// A persistent identifier on an object or template. Pools are keyed by it and settings refer to a
// template through it; live objects also register under it in SceneObjectGuidManager.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/random.h"

namespace Ironvale {

class SceneObjectGuid final : public Platform::Component {
public:
    IRONVALE_COMPONENT(SceneObjectGuid, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // The stored identifier; empty when none was ever assigned.
    [[nodiscard]] const Platform::Guid& GetGuid() const { return _guid; }
    // Content and tests that place an identifier by hand.
    void SetGuid(const Platform::Guid& guid) { _guid = guid; }

    // Assigns a fresh identifier when there is none (or always, when forced), then registers; a
    // clash with another live object earns a fresh identifier and a second registration.
    void CreateGuid(bool forced);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Guid _guid;
};

}  // namespace Ironvale
