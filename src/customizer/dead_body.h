#pragma once
// The body a unit leaves when it dies: loose pieces, hidden until the unit's look hands over the
// body material and starts it.
//
// The pieces are a look and decide nothing, so a run that nobody watches (headless) keeps them
// hidden and out of the physics world; the body itself still comes and goes as in a window, so
// everything it does on the game's clock and random stream happens at the same moments.
//
// In a window the pieces (and the weapon the unit drops) are a short-lived effect:
// - they fly in the effect world (EffectPhysics on the body): they land on the ground, bounce off
//   the walls and one another, and no gameplay query, trigger or body ever meets them;
// - at most MaxLivePieces() pieces lie about at once across the engine: a new death takes the
//   oldest ones away;
// - a piece at rest (asleep, or kMaxFlightSeconds after it was thrown) is frozen: its body leaves
//   the simulation and it is drawn where it lies (its collider stays for the pieces still flying);
// - kLieSeconds after it froze it sinks straight into the ground, by its own height, over
//   kSinkSeconds, and is gone. Sinking reads as the body settling into the field, where a
//   shrinking or vanishing piece would catch the eye.

#include <cstddef>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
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

    static constexpr size_t kMaxLivePieces = 200;
    static constexpr float kMaxFlightSeconds = 6.f;  // scaled seconds, like the ones below
    static constexpr float kLieSeconds = 4.f;
    static constexpr float kSinkSeconds = 1.f;
    // How many pieces may lie about at once in this engine; back to kMaxLivePieces with it.
    static void SetMaxLivePieces(size_t count);
    [[nodiscard]] static size_t MaxLivePieces();
    // Pieces of every body in this engine still out (flying, lying or sinking).
    [[nodiscard]] static size_t LivePieceCount();

protected:
    void Awake() override;
    void Update() override;

private:
    struct Piece {
        Platform::Ref<Platform::GameObject> Object;
        Platform::Ref<Platform::Physics::Rigidbody> Body;
        float Flying = 0.f;  // seconds since it was thrown
        float Frozen = -1.f; // seconds since it froze; below 0 while it flies
        float Top = 0.f;     // sinking: where it started, and how deep it goes
        float Depth = 0.f;
    };
    void TakePieces();
    static void Freeze(Piece& piece);
    static void StartSinking(Piece& piece);

    Platform::Ref<Platform::GameObject> _deadBody;
    std::vector<Platform::Ref<Platform::Render::Renderer>> _skinMeshes;
    std::vector<Piece> _pieces;
    bool _piecesTaken = false;
};

}  // namespace Ironvale
