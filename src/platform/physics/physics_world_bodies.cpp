// Simulated bodies: their shapes, the step, writing back, velocities and sleep.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/internal/physics_world_internal.h"

namespace Platform::Physics::Detail {

namespace {

// A child placed at its body's origin, up to rounding: the shape can be the body's own.
bool AtOrigin(const btTransform& local) {
    // The quaternions q and -q are the same rotation, hence the absolute value of w. The limits
    // allow about 0.00001 units of offset and 0.16 degrees of turn.
    const btQuaternion q = local.getRotation();
    return local.getOrigin().length2() < 1e-10f && std::abs(std::abs(q.w()) - 1.f) < 1e-6f;
}

// Inertia of a solid box the size of the shape's own box, as Bullet reckons it for compounds.
btVector3 BoxInertia(const btCollisionShape& shape, float mass) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    // A 2 by 1 by 1 box of mass 12 gives (2, 5, 5): it turns most easily about its long axis.
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / btScalar(12.));
}

}  // namespace

// Takes the body out of the simulation but keeps its record. The velocities are saved on the owner
// before the Bullet object goes, the spin in degrees, and RebuildBody starts the next object from
// them.
void World::DropBody(Body& body) {
    if (body.Simulated) {
        body.Owner->_velocity = LinearVelocity(body);
        body.Owner->_angularVelocity = glm::degrees(AngularVelocity(body));
        _dynamics->removeRigidBody(body.Simulated.get());
        body.Simulated.reset();
    }
    if (!body.Shapes.empty()) {
        // Needs the first collider's watch entry to be still there, which is why removing a
        // collider drops its body before unwatching it.
        _watched[body.Shapes.front()->Watch].Carrier = nullptr;
        _watchedBodies[body.Watch].Covered = false;
    }
    body.Compound.reset();
    body.Placeholder.reset();
    body.Shapes.clear();
    body.Dirty = true;
    _bodiesDirty = true;
}

// Builds the Bullet object anew. DropBody marks the body dirty, so the flag is cleared after that
// call. A kinematic owner ends up with no Bullet object, and its velocities are then read from the
// owner.
void World::RebuildBody(Body& body) {
    DropBody(body);
    body.Dirty = false;
    Rigidbody& owner = *body.Owner;
    if (owner.isKinematic) return;
    body.Group = GroupOf(owner.GetGameObject());

    const Transform& transform = *body.Follows;
    const btTransform frame = ToBt(transform.Position(), transform.Rotation());
    // Turns world placements into ones relative to the body: with an unrotated body at (5, 0, 0),
    // a collider at (5, 1, 0) becomes a child at (0, 1, 0).
    const btTransform toBody = frame.inverse();
    // Its shapes are the colliders riding it, on its own object, in the order they joined the world.
    _riding.clear();
    for (const Collider* collider : owner.GetGameObject().GetComponents<Collider>()) {
        Proxy* proxy = collider->_proxy;
        // Mesh colliders are left out, so a body with no other kind gets the placeholder.
        if (proxy != nullptr && proxy->Rider == &body && proxy->InWorld && proxy->Kind != ShapeKind::Mesh)
            _riding.push_back(proxy);
    }
    std::sort(_riding.begin(), _riding.end(), [](const Proxy* a, const Proxy* b) { return a->Joined < b->Joined; });
    const size_t parts = _riding.size();

    // Bullet takes mass 0 to mean a static object, so zero and negative masses become a tiny
    // positive one.
    const float mass = std::max(owner.mass, 1e-7f);
    btCollisionShape* shape = nullptr;
    if (parts == 1 && AtOrigin(toBody * ToBt(_riding[0]->Where.Position, _riding[0]->Where.Rotation))) {
        shape = _riding[0]->Shape.get();
    } else if (parts > 0) {
        // The compound only points at shapes the proxies own, so it must go before they do.
        body.Compound = std::make_unique<btCompoundShape>();
        for (Proxy* proxy : _riding)
            body.Compound->addChildShape(toBody * ToBt(proxy->Where.Position, proxy->Where.Rotation),
                                         proxy->Shape.get());
        shape = body.Compound.get();
    } else {
        // Bullet needs some shape even for a body without colliders; the empty mask given to
        // addRigidBody below keeps this one from touching anything.
        body.Placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = body.Placeholder.get();
    }
    const bool solid = parts > 0;
    btVector3 inertia(0.f, 0.f, 0.f);
    // Solid bodies turn like the box around their shapes, whether it is one shape or several, so a
    // body spins the same when a collider is added at its origin.
    if (solid) inertia = BoxInertia(*shape, mass);
    else shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame;
    // Per-second drag d keeps exp(-d) of the velocity each second, as the step applies (1 - damping)^dt.
    info.m_linearDamping = std::clamp(1.f - std::exp(-std::max(0.f, owner.drag)), 0.f, 1.f);
    // An angularDrag of 0.5 gives 0.393, leaving about 61% of the spin after one second; negative
    // drag counts as 0.
    info.m_angularDamping = std::clamp(1.f - std::exp(-std::max(0.f, owner.angularDrag)), 0.f, 1.f);
    // Bullet's own thresholds would put a slowly sliding body to sleep mid-slide.
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    body.Simulated = std::make_unique<btRigidBody>(info);
    btRigidBody& simulated = *body.Simulated;
    simulated.setUserPointer(&body);
    simulated.setUserIndex(kBodyTag);
    // Without this flag addRigidBody would overwrite the gravity set next with the world's, and
    // useGravity = false would have no effect.
    simulated.setFlags(simulated.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    simulated.setGravity(owner.useGravity ? ToBt(_gravity) : btVector3(0.f, 0.f, 0.f));
    simulated.setLinearVelocity(ToBt(owner._velocity));
    simulated.setAngularVelocity(ToBt(glm::radians(owner._angularVelocity)));
    body.Shapes = _riding;
    // Its colliders share its Transform: the first one's entry watches the body too.
    if (!_riding.empty()) {
        _watched[_riding.front()->Watch].Carrier = &body;
        _watchedBodies[body.Watch].Covered = true;
    }
    _dynamics->addRigidBody(&simulated, kBodyGroup, solid ? (kFreeGroup | kBodyGroup) : 0);
    _watchedBodies[body.Watch].Written = transform.LocalToWorldMatrix();
}

void World::WriteBack() {
    for (auto& owned : _bodies) {
        Body& body = *owned;
        // A sleeping body has not moved, so its Transform is left alone.
        if (!body.Simulated || !body.Simulated->isActive()) continue;
        const btTransform& placed = body.Simulated->getWorldTransform();
        Transform& transform = *body.Follows;
        transform.SetPositionAndRotation(FromBt(placed.getOrigin()), glm::normalize(FromBt(placed.getRotation())));
        _watchedBodies[body.Watch].Written = transform.LocalToWorldMatrix();
    }
}

void World::Step(float dt) {
    Sync();
    if (!_bodies.empty()) {
        const Vector3 gravity = Physics::Gravity();
        if (gravity != _gravity) {
            _gravity = gravity;
            // The world passes over bodies flagged BT_DISABLE_WORLD_GRAVITY, so the new value is
            // also given to each one by hand. This also corrects a body built with the old
            // _gravity before it is simulated.
            _dynamics->setGravity(ToBt(gravity));
            for (auto& body : _bodies)
                if (body->Simulated)
                    body->Simulated->setGravity(body->Owner->useGravity ? ToBt(gravity) : btVector3(0.f, 0.f, 0.f));
        }
        for (auto& body : _bodies) {
            Rigidbody& owner = *body->Owner;
            if (body->Simulated) {
                if (owner._force != Vector3(0.f) || owner._torque != Vector3(0.f)) {
                    body->Simulated->applyCentralForce(ToBt(owner._force));
                    body->Simulated->applyTorque(ToBt(owner._torque));
                    // Bullet does not wake a sleeping body because a force was applied.
                    body->Simulated->activate(true);
                }
            }
            // A force lasts for one step. It is cleared for kinematic owners too, so nothing piles
            // up to be released when they become dynamic.
            owner._force = Vector3(0.f);
            owner._torque = Vector3(0.f);
        }
        // With 0 substeps Bullet advances by exactly dt in one go, rather than cutting the time
        // into its own fixed steps and interpolating.
        if (dt > 0.f) _dynamics->stepSimulation(dt, 0);
        WriteBack();
        // The bodies have just moved their Transforms, so the world is brought up to date again
        // before triggers are worked out.
        Sync();
    }
    // Runs without bodies too, since colliders can also be moved through their Transforms.
    UpdateTriggers();
}

// ---------------------------------------------------------------- bodies

Vector3 World::LinearVelocity(const Body& body) {
    return body.Simulated ? FromBt(body.Simulated->getLinearVelocity()) : body.Owner->_velocity;
}

// Radians either way: the owner stores degrees, Bullet radians.
Vector3 World::AngularVelocity(const Body& body) {
    return body.Simulated ? FromBt(body.Simulated->getAngularVelocity()) : glm::radians(body.Owner->_angularVelocity);
}

void World::SetLinearVelocity(Body& body, const Vector3& velocity) {
    // Without a Bullet object nothing is stored here; the next one starts from the owner's own
    // velocity.
    if (!body.Simulated) return;
    body.Simulated->setLinearVelocity(ToBt(velocity));
    body.Simulated->activate(true);
}

void World::SetAngularVelocity(Body& body, const Vector3& radians) {
    if (!body.Simulated) return;
    body.Simulated->setAngularVelocity(ToBt(radians));
    body.Simulated->activate(true);
}

void World::ApplyImpulse(Body& body, const Vector3& impulse, const Vector3& worldPoint) {
    if (!body.Simulated) return;
    const Vector3 centre = FromBt(body.Simulated->getCenterOfMassPosition());
    // Bullet wants the point relative to the centre of mass, which is the body's origin wherever
    // its colliders sit. An impulse (2, 0, 0) applied 1 above it adds angular momentum (0, 0, -2)
    // as well as the push.
    body.Simulated->applyImpulse(ToBt(impulse), ToBt(worldPoint - centre));
    body.Simulated->activate(true);
}

size_t World::AwakeBodyCount() const {
    size_t awake = 0;
    for (const auto& body : _bodies)
        if (body->Simulated && body->Simulated->isActive()) ++awake;
    return awake;
}

bool World::IsSleeping(const Body& body) {
    // False for a kinematic body, which has no Bullet object, and for one that is only about to
    // fall asleep.
    return body.Simulated && body.Simulated->getActivationState() == ISLAND_SLEEPING;
}

void World::WakeUp(Body& body) {
    if (body.Simulated) body.Simulated->activate(true);
}

}  // namespace Platform::Physics::Detail
