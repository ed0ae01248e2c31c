/*
 * Stores local placement and derives the world matrix and rotation on demand. Setters write a
 * local value and call MarkDirty, which flags the subtree; the next world read goes through
 * UpdateWorld, which brings the parents up to date first. World setters convert into the parent's
 * space, then use the local setters. MarkDirty can stop early because whatever lies below a dirty
 * transform is dirty too. Watched transforms that go stale also enter a per-thread list, which
 * TakeStaleWatched empties.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace Platform {

// Copies the local placement only. The cache starts dirty and the watcher count at zero, so the
// copy derives its own world values and is not on the stale list.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject().Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

size_t Transform::ChildCount() const { return GetGameObject().Children().size(); }

Transform* Transform::GetChild(size_t index) const {
    const auto& children = GetGameObject().Children();
    return index < children.size() ? &children[index]->GetTransform() : nullptr;
}

namespace {

// Blanks the entry instead of erasing it, so the others keep their order; TakeStaleWatched skips
// nulls.
void Unlist(const Transform* stale, std::vector<const Transform*>& list) {
    std::replace(list.begin(), list.end(), stale, static_cast<const Transform*>(nullptr));
}

}  // namespace

// A listed transform has to leave the list before its memory goes, or TakeStaleWatched would hand
// out a dangling pointer.
Transform::~Transform() {
    if (_listedStale) Unlist(this, s_staleWatched);
}

void Transform::Unwatch() const {
    // The zero check keeps the unsigned count from wrapping. With two watchers, the first call
    // leaves 1 and returns; only the last one takes the transform off the list.
    if (_watchers == 0 || --_watchers != 0 || !_listedStale) return;
    _listedStale = false;
    Unlist(this, s_staleWatched);
}

void Transform::TakeStaleWatched(std::vector<const Transform*>& out) {
    out.clear();
    for (const Transform* stale : s_staleWatched) {
        if (stale == nullptr) continue;
        // Lets the transform be listed again, but only after a world read has made it clean:
        // MarkDirty returns early while it is still dirty.
        stale->_listedStale = false;
        out.push_back(stale);
    }
    s_staleWatched.clear();
}

void Transform::MarkDirty() {
    _hasChanged = true;
    if (_worldDirty) return;  // everything below is dirty already
    _worldDirty = true;
    // Counts each transform that turns dirty: moving a clean parent with three clean, childless
    // children adds 4.
    ++s_changeCount;
    if (_watchers != 0 && !_listedStale) {
        _listedStale = true;
        s_staleWatched.push_back(this);
    }
    for (const auto& child : GetGameObject().Children()) child->GetTransform().MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Matrix4x4 local = glm::translate(Matrix4x4(1.f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(Matrix4x4(1.f), _localScale);
    if (const Transform* parent = Parent()) {
        _localToWorld = parent->LocalToWorldMatrix() * local;
        // Rotation is built up separately because scale would distort one read back from the
        // matrix. Normalizing keeps rounding errors from growing down the chain.
        _worldRotation = glm::normalize(parent->Rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Kept at unit length, which the matrix conversion in UpdateWorld depends on.
    _localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    MarkDirty();
}

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& position) {
    if (const Transform* parent = Parent()) {
        // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) is stored as local
        // (2,0,0).
        SetLocalPosition(parent->InverseTransformPoint(position));
    } else {
        SetLocalPosition(position);
    }
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    if (const Transform* parent = Parent()) {
        // Takes the parent's turn out: a world turn of 120 degrees about an axis, under a parent
        // turned 90 about the same axis, is stored as 30.
        SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        SetLocalRotation(rotation);
    }
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* p = Parent(); p != nullptr; p = p->Parent()) scale *= p->_localScale;
    return scale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(world, 1.f));
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // TransformDirection rotates without scaling, so a Self offset of length 1 moves one world
    // unit whatever the scale.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion delta = Math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        SetLocalRotation(_localRotation * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(_localRotation * Math::AngleAxis(degrees, axis));
    } else {
        SetRotation(Math::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion delta = Math::AngleAxis(degrees, axis);
    // Swings the arm from the point to the transform: around the origin, (2,0,0) turned 180
    // degrees about the y axis becomes (-2,0,0). The same turn is then added to the rotation.
    SetPosition(point + delta * (Position() - point));
    SetRotation(delta * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - Position();
    // Too close to the target to give a direction, so the rotation stays as it is.
    if (glm::length2(direction) < Math::Epsilon * Math::Epsilon) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return *t;
}

// Descends one name per pass and takes the first child that matches, without going back to try a
// later child of the same name. A trailing slash makes no difference: "A/" finds A.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->GetGameObject().Children()) {
            if (child->Name() == name) {
                next = &child->GetTransform();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and counts as not found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse a transform as its own parent.
    for (const Transform* t = this; t != nullptr; t = t->Parent())
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    const GameObject& go = GetGameObject();
    const auto& siblings = go.Parent() != nullptr ? go.Parent()->Children() : go.GetScene()->_roots;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &go) return i;
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    GameObject& go = GetGameObject();
    auto& siblings = go._parent != nullptr ? go._parent->_children : go._scene->_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &go; });
    if (it == siblings.end()) return;
    // Ownership moves out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    // The index counts places after the removal: in [A, B, C], moving A to 2 gives [B, C, A].
    // Larger values also mean last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& go = GetGameObject();
    if (go._destroyed) return;
    if (parent == Parent()) return;
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error(Format("SetParent: '{0}' cannot go under its own child '{1}'", go.Path(), parent->GetGameObject().Path()));
        return;
    }
    if (parent != nullptr && parent->GetGameObject()._destroyed) {
        Log::Warning(Format("SetParent: '{0}' cannot go under destroyed '{1}'", go.Path(), parent->GetGameObject().Path()));
        return;
    }
    // World values are read before the move, while the old parents still determine them.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    Engine& engine = Engine::Current();
    // Under a parent the object joins that parent's scene; a new root stays in its own.
    Scene& scene = parent != nullptr ? *parent->GetGameObject()._scene : *go._scene;
    std::unique_ptr<GameObject> owned = engine.Detach(go);
    if (!owned) return;
    engine.Adopt(std::move(owned), parent != nullptr ? &parent->GetGameObject() : nullptr, scene);

    if (worldPositionStays) {
        SetPositionAndRotation(position, rotation);
        const Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3(1.f);
        Vector3 local = scale;
        for (int axis = 0; axis < 3; ++axis)
            if (glm::abs(parentScale[axis]) > Math::Epsilon) local[axis] = scale[axis] / parentScale[axis];
        SetLocalScale(local);
    }
    engine.RefreshActive(go);
}

}  // namespace Platform
