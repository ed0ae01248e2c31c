// Trigger pairs: who touches whom after a step, enters and exits in pair order.
#include <algorithm>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

namespace {

// Records whether two shapes really touch. Bullet also reports points that are merely close: a
// distance of 0.01 is no hit, while 0 or -0.02 is one.
struct AnyContact final : btCollisionWorld::ContactResultCallback {
    bool Hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0.f) Hit = true;
        return 0.f;
    }
};

}  // namespace

// Tests the two shapes directly, without the group and mask filter, so it works for triggers and
// for riding colliders that are not listed. Both proxies must be InWorld, or their Object is null.
bool World::Touching(const Proxy& a, const Proxy& b) {
    AnyContact contact;
    _dynamics->contactPairTest(a.Object.get(), b.Object.get(), contact);
    return contact.Hit;
}

// Collects the pairs touching now, compares them with _pairs from earlier steps, and only then
// calls handlers, so no handler runs while the proxies are being walked.
void World::UpdateTriggers() {
    _touching.clear();
    for (auto& owned : _proxies) {
        Proxy& trigger = *owned;
        if (trigger.Part != Role::Trigger || !trigger.InWorld) continue;
        btVector3 lo, hi;
        trigger.Shape->getAabb(trigger.Object->getWorldTransform(), lo, hi);
        GatherBox(FromBt(lo), FromBt(hi));
        const GameObject& self = trigger.Owner->GetGameObject();
        for (Proxy* other : _candidates) {
            if (other == &trigger || !other->InWorld) continue;
            // Two triggers would find each other twice. With ids 3 and 7 the pair is taken on 3's
            // turn and skipped on 7's.
            if (other->Part == Role::Trigger && other->Id < trigger.Id) continue;  // that trigger's turn
            const GameObject& otherObject = *other->Host;
            if (&otherObject == &self) continue;
            if (!Meets(self.Layer(), trigger.Group, otherObject.Layer(), other->Group)) continue;
            if (!Touching(trigger, *other)) continue;
            // The smaller id goes first, so a pair has the same key whichever side found it.
            if (trigger.Id < other->Id) _touching.push_back({trigger.Id, other->Id, trigger.Owner, other->Owner});
            else _touching.push_back({other->Id, trigger.Id, other->Owner, trigger.Owner});
        }
    }
    // The set difference and binary searches below need both lists sorted; _pairs stays so because
    // its inserts go in at the lower bound.
    std::sort(_touching.begin(), _touching.end());

    _exits.clear();
    // If _pairs holds 1-2 and 1-5 and _touching holds 1-5 and 2-3, then 1-2 exits, 2-3 enters and
    // 1-5 stays silent.
    std::set_difference(_pairs.begin(), _pairs.end(), _touching.begin(), _touching.end(), std::back_inserter(_exits));
    _enters.clear();
    for (const Pair& pair : _touching)
        if (!std::binary_search(_pairs.begin(), _pairs.end(), pair))
            _enters.push_back({pair, Ref<Collider>(pair.ColliderA), Ref<Collider>(pair.ColliderB)});

    // Exits, then enters, each in pair order; a handler may enable, disable or destroy anything.
    for (const Pair& exit : _exits) {
        // Looked up afresh because an earlier handler may have changed _pairs. The pair is copied
        // and erased before the dispatch, so handlers already see it gone.
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), exit);
        if (it == _pairs.end() || !it->SameAs(exit)) continue;
        const Pair pair = *it;
        _pairs.erase(it);
        Dispatch(pair, false);
    }
    for (const PendingEnter& enter : _enters) {
        // The Refs show whether a collider was destroyed by an earlier handler, before its raw
        // pointer in the key is used.
        if (!enter.RefA || !enter.RefB) continue;
        if (!Live(enter.Key.A, enter.Key.ColliderA) || !Live(enter.Key.B, enter.Key.ColliderB)) continue;
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), enter.Key);
        if (it != _pairs.end() && it->SameAs(enter.Key)) continue;
        // Inserted before the dispatch, since Dispatch searches _pairs to see whether the first
        // side's handlers undid the pair.
        _pairs.insert(it, enter.Key);
        Dispatch(enter.Key, true);
    }
}

void World::Dispatch(const Pair& pair, bool enter) {
    DispatchSide(*pair.ColliderA, pair.A, *pair.ColliderB, pair.B, enter);
    if (!Live(pair.A, pair.ColliderA) || !Live(pair.B, pair.ColliderB)) return;
    // An enter whose pair was undone by the first side's handlers is not told to the second.
    if (enter && !std::binary_search(_pairs.begin(), _pairs.end(), pair)) return;
    DispatchSide(*pair.ColliderB, pair.B, *pair.ColliderA, pair.A, enter);
}

void World::DispatchSide(Collider& self, uint64_t selfId, Collider& other, uint64_t otherId, bool enter) {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return;
    // An object going inactive or away hears nothing: only the side that stays is told.
    if (!self.GetGameObject().ActiveInHierarchy()) return;
    // The receivers are copied as Refs because a handler may add, remove or destroy components
    // during the loop; for the same reason the conditions are checked again before each call.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : self.GetGameObject().Components()) receivers.emplace_back(component.get());
    for (const Ref<Component>& receiver : receivers) {
        if (!Live(selfId, &self) || !Live(otherId, &other)) return;
        if (!self.GetGameObject().ActiveInHierarchy()) return;
        Component* component = receiver.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) continue;
        if (enter) engine->Guard(*component, "OnTriggerEnter", [&] { component->OnTriggerEnter(other); });
        else engine->Guard(*component, "OnTriggerExit", [&] { component->OnTriggerExit(other); });
    }
}

}  // namespace Platform::Physics::Detail
