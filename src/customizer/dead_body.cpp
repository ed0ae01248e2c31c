/*
 * Throws a dead body apart into pieces that fly, lie still, sink and are then switched off.
 * StartBodyAnimation sets the material and activates the pieces; the next Update gathers their
 * rigidbodies once, then moves each piece through its stages by its own timers. One list per
 * thread, shared by the bodies there, caps how many pieces stay active, so a new death can switch
 * off pieces of an older body. That is why Update checks each object again on every frame.
 */
#include "customizer/dead_body.h"

#include <algorithm>
#include <deque>

#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_group.h"
#include "platform/physics/effect_physics.h"

namespace Ironvale {

namespace {

bool& Shown() {
    thread_local bool shown = true;
    return shown;
}

// The pieces out in this engine, oldest first.
struct LivePieces {
    std::deque<Platform::Ref<Platform::GameObject>> Order;
    size_t Max = DeadBody::kMaxLivePieces;
};

LivePieces& Live() {
    thread_local LivePieces live;
    return live;
}

// The variable exists only so that its initializer registers the callback. The reset also restores
// the default cap, so a value given to SetMaxLivePieces does not outlast it.
[[maybe_unused]] const bool kShownAgainWithEngine = Platform::ResetWithEngine([] {
    Shown() = true;
    Live() = LivePieces{};
});

bool Out(const Platform::Ref<Platform::GameObject>& piece) {
    const Platform::GameObject* object = piece.Get();
    return object != nullptr && object->ActiveSelf();
}

}  // namespace

void DeadBody::SetPiecesShown(bool shown) { Shown() = shown; }

bool DeadBody::PiecesShown() { return Shown(); }

// Lowering the cap switches nothing off by itself; the surplus goes when the next body takes its
// pieces.
void DeadBody::SetMaxLivePieces(size_t count) { Live().Max = count; }

size_t DeadBody::MaxLivePieces() { return Live().Max; }

size_t DeadBody::LivePieceCount() {
    // Counts instead of using the size, because pieces that have sunk stay listed until the next
    // TakePieces.
    return static_cast<size_t>(std::count_if(Live().Order.begin(), Live().Order.end(), Out));
}

void DeadBody::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_deadBody", &DeadBody::_deadBody);
    r.Field("_skinMeshes", &DeadBody::_skinMeshes);
}

void DeadBody::Awake() {
    // The project lets dead pieces pass through each other, so that a battlefield of bodies never
    // becomes one heap the physics keeps awake; the pieces of this body (and the weapon it drops)
    // still bounce off one another, which is what throws the body apart.
    if (GetGameObject().GetComponent<Platform::Physics::CollisionGroup>() == nullptr)
        GetGameObject().AddComponent<Platform::Physics::CollisionGroup>();
    // The pieces are a look: they fly in the effect world, where gameplay never meets them.
    if (GetGameObject().GetComponent<Platform::Physics::EffectPhysics>() == nullptr)
        GetGameObject().AddComponent<Platform::Physics::EffectPhysics>();
    // Update takes the active state of this object as its signal to start.
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(false);
}

// The pieces of this body and the weapon dropped onto it, once they are out; the oldest pieces of
// the engine go while there are too many.
void DeadBody::TakePieces() {
    _piecesTaken = true;
    LivePieces& live = Live();
    for (Platform::Physics::Rigidbody* body : GetGameObject().GetComponentsInChildren<Platform::Physics::Rigidbody>()) {
        _pieces.push_back({&body->GetGameObject(), body});
        live.Order.emplace_back(&body->GetGameObject());
    }
    // Must come before the cap check, so that finished pieces use up no room: with a cap of 40, 38
    // listed, 10 of them gone, and 12 new, 40 remain and none is cut.
    std::erase_if(live.Order, [](const Platform::Ref<Platform::GameObject>& piece) { return !Out(piece); });
    // New pieces sit at the back, so a body larger than the cap loses its own first pieces too.
    while (live.Order.size() > live.Max) {
        if (Platform::GameObject* oldest = live.Order.front().Get()) oldest->SetActive(false);
        live.Order.pop_front();
    }
}

void DeadBody::Freeze(Piece& piece) {
    // Negative means still flying; from zero on, the value is the time since the piece stopped.
    piece.Frozen = 0.f;
    if (Platform::Physics::Rigidbody* body = piece.Body.Get()) body->SetEnabled(false);
}

void DeadBody::StartSinking(Piece& piece) {
    Platform::GameObject& object = *piece.Object.Get();
    for (Platform::Physics::Collider* collider : object.GetComponents<Platform::Physics::Collider>())
        collider->SetEnabled(false);
    float low = 0.f;
    float high = 0.f;
    // Lets the first bounds replace the zeros; otherwise a piece spanning 3 to 4 would measure 4
    // high instead of 1.
    bool any = false;
    for (const Platform::Render::Renderer* renderer : object.GetComponentsInChildren<Platform::Render::Renderer>()) {
        Platform::Bounds bounds;
        if (!renderer->WorldBounds(bounds)) continue;
        low = any ? std::min(low, bounds.Min.y) : bounds.Min.y;
        high = any ? std::max(high, bounds.Max.y) : bounds.Max.y;
        any = true;
    }
    piece.Top = object.GetTransform().Position().y;
    piece.Depth = (any ? high - low : 0.5f) + 0.05f;
}

void DeadBody::Update() {
    // Hiding the pieces also pauses their timers.
    if (!PiecesShown()) return;
    const Platform::GameObject* pieces = _deadBody.Get();
    if (pieces == nullptr || !pieces->ActiveSelf()) return;
    if (!_piecesTaken) TakePieces();
    const float dt = Platform::Time::DeltaTime();
    for (Piece& piece : _pieces) {
        Platform::GameObject* object = piece.Object.Get();
        if (object == nullptr || !object->ActiveSelf()) continue;
        if (piece.Frozen < 0.f) {
            piece.Flying += dt;
            const Platform::Physics::Rigidbody* body = piece.Body.Get();
            if (body == nullptr || body->IsSleeping() || piece.Flying >= kMaxFlightSeconds) Freeze(piece);
            continue;
        }
        // Read before the time is added, so StartSinking runs only on the frame that crosses the
        // limit.
        const bool sinking = piece.Frozen >= kLieSeconds;
        piece.Frozen += dt;
        if (piece.Frozen < kLieSeconds) continue;
        if (!sinking) StartSinking(piece);
        const float done = std::min(1.f, (piece.Frozen - kLieSeconds) / kSinkSeconds);
        Platform::Transform& transform = object->GetTransform();
        Platform::Vector3 at = transform.Position();
        // Computed from the stored start height, so no error builds up: Top 1, Depth 0.8 and done
        // 0.5 give 0.6.
        at.y = piece.Top - piece.Depth * done;
        transform.SetPosition(at);
        if (done >= 1.f) object->SetActive(false);
    }
}

void DeadBody::StartBodyAnimation(Platform::Render::Material* bodyMaterial) {
    // The material is set even when pieces are hidden.
    for (auto& mesh : _skinMeshes)
        if (Platform::Render::Renderer* renderer = mesh.Get()) renderer->SetSharedMaterial(bodyMaterial);
    if (!PiecesShown()) return;
    if (Platform::GameObject* pieces = _deadBody.Get()) pieces->SetActive(true);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::DeadBody)
