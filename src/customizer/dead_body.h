#pragma once
// The body a unit leaves when it dies: loose pieces, hidden until the unit's look hands over the
// body material and starts it.
//
// The pieces are a look and decide nothing, so a run that nobody watches (headless) keeps them
// hidden and out of the physics world; the body itself still comes and goes as in a window, so
// everything it does on the game's clock and random stream happens at the same moments.

#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace Ironvale {

class DeadBody final : public Platform::Component {
public:
    IRONVALE_COMPONENT(DeadBody, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // Every piece gets `bodyMaterial` (shared, null: plain white), then the pieces show.
    void StartBodyAnimation(Platform::Render::Material* bodyMaterial);

    [[nodiscard]] Platform::GameObject* Pieces() const { return _deadBody.Get(); }

    // Whether dead bodies show their pieces (and drop their weapon) in this engine: on unless the
    // run is headless. Back on when the engine ends.
    static void SetPiecesShown(bool shown);
    [[nodiscard]] static bool PiecesShown();

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::GameObject> _deadBody;
    std::vector<Platform::Ref<Platform::Render::Renderer>> _skinMeshes;
};

}  // namespace Ironvale
