/*
 * Works out interface rectangles from anchors, pivot, position and size, and writes the result
 * into the Transform's local x and y. A setter stores its value, starts a new epoch and calls
 * ApplyLayout, which places this object, lets its layout group set the children's fields and then
 * descends to them. Sizes are asked upwards through ParentRect and LocalRect, and during a
 * LayoutPass each answer is remembered until the epoch changes. Code that changes a rectangle's
 * fields must therefore advance the epoch before sizes are read again.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/layout_group.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::RectTransform)

namespace Platform::UI {

uint64_t& RectTransform::Epoch() {
    // Starts at 1 so that a fresh cache, whose RectEpoch is 0, does not count as filled.
    thread_local uint64_t epoch = 1;
    return epoch;
}

int& RectTransform::PassDepth() {
    static int depth = 0;
    return depth;
}

LayoutPass::LayoutPass() {
    // ApplyLayout opens a pass at each level of the tree; only the outermost starts a new epoch,
    // so the nested ones share what is already remembered.
    if (RectTransform::PassDepth()++ == 0) ++RectTransform::Epoch();
}

LayoutPass::~LayoutPass() { --RectTransform::PassDepth(); }

namespace {
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Children of objects without a rectangle still get their own trees placed.
void ApplyBelow(const Transform& transform) {
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        const Transform* child = transform.GetChild(i);
        if (auto* rect = Detail::FindKind<RectTransform>(child->GetGameObject(), Detail::KindRect)) {
            // ApplyLayout descends by itself, so this walk stops at the first rectangle on each
            // branch.
            rect->ApplyLayout();
        } else {
            ApplyBelow(*child);
        }
    }
}
}  // namespace

void RectTransform::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

// The epoch moves before ApplyLayout because a setter may run inside a pass, where the nested
// LayoutPass does not advance it and old sizes would be reused.
#define IRONVALE_RECT_SETTER(Method, field)                                                                   \
    void RectTransform::Method(const Vector2& value) {                                                        \
        if (!Finite(value)) {                                                                                 \
            Log::Error(Format("RectTransform '{0}': " #field " |{1}| refused, it is not a number", Name(), value)); \
            return;                                                                                           \
        }                                                                                                     \
        field = value;                                                                                        \
        ++Epoch();                                                                                            \
        ApplyLayout();                                                                                        \
    }
IRONVALE_RECT_SETTER(SetAnchorMin, anchorMin)
IRONVALE_RECT_SETTER(SetAnchorMax, anchorMax)
IRONVALE_RECT_SETTER(SetPivot, pivot)
IRONVALE_RECT_SETTER(SetAnchoredPosition, anchoredPosition)
IRONVALE_RECT_SETTER(SetSizeDelta, sizeDelta)
#undef IRONVALE_RECT_SETTER

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    // Both are checked before either is stored, so a refused call changes nothing.
    if (!Finite(min) || !Finite(max)) {
        Log::Error(Format("RectTransform '{0}': anchors |{1}|..|{2}| refused, they are not numbers", Name(), min, max));
        return;
    }
    anchorMin = min;
    anchorMax = max;
    ++Epoch();
    ApplyLayout();
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    if (!Finite(value)) return Log::Error(Format("RectTransform '{0}': offset |{1}| refused", Name(), value));
    // The upper-right corner stays put: with a centred pivot, moving the left edge by 10 cuts the
    // width by 10 and shifts the position by 5, so OffsetMax is unchanged.
    const Vector2 shift = value - OffsetMin();
    sizeDelta -= shift;
    anchoredPosition += shift * (Vector2(1.f) - pivot);
    ++Epoch();
    ApplyLayout();
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    if (!Finite(value)) return Log::Error(Format("RectTransform '{0}': offset |{1}| refused", Name(), value));
    const Vector2 shift = value - OffsetMax();
    sizeDelta += shift;
    anchoredPosition += shift * pivot;
    ++Epoch();
    ApplyLayout();
}

void RectTransform::SetSize(const Vector2& size) {
    if (!Finite(size)) return Log::Error(Format("RectTransform '{0}': size |{1}| refused", Name(), size));
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->Size() : Vector2(0.f);
    // The anchors already contribute part of the size: in a parent 800 wide with anchors 0 and 1,
    // a width of 600 gives a sizeDelta of -200.
    sizeDelta = size - parentSize * (anchorMax - anchorMin);
    ++Epoch();
    ApplyLayout();
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    if (parent == nullptr) return nullptr;
    // Remembered per parent; a parent without one is asked again, it may get one later.
    Cache& cache = _parentCache.Value;
    // The remembered parent is only compared, not followed; a destroyed or missing rectangle reads
    // as null and is looked up again.
    if (cache.Parent == parent)
        if (RectTransform* rect = cache.Rect.Get()) return rect;
    RectTransform* rect = Detail::FindKind<RectTransform>(parent->GetGameObject(), Detail::KindRect);
    cache.Parent = parent;
    cache.Rect = rect;
    return rect;
}

Rect RectTransform::LocalRect() const {
    Cache& cache = _parentCache.Value;
    const bool inPass = PassDepth() > 0;
    if (inPass && cache.RectEpoch == Epoch()) return cache.Local;
    const RectTransform* parent = ParentRect();
    Vector2 size = sizeDelta;
    if (parent != nullptr) size += parent->Size() * (anchorMax - anchorMin);
    // Puts the pivot at 0, 0: size 200 x 100 with pivot (0.5, 0) has Min at (-100, 0).
    const Rect rect{-pivot * size, size};
    if (inPass) {
        cache.Local = rect;
        cache.RectEpoch = Epoch();
    }
    return rect;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    const Rect r = LocalRect();
    const Vector2 lo = r.Min;
    const Vector2 hi = r.Max();
    const Transform& t = GetTransform();
    corners[0] = t.TransformPoint({lo.x, lo.y, 0.f});
    corners[1] = t.TransformPoint({lo.x, hi.y, 0.f});
    corners[2] = t.TransformPoint({hi.x, hi.y, 0.f});
    corners[3] = t.TransformPoint({hi.x, lo.y, 0.f});
}

Vector3 RectTransform::WorldCenter() const {
    const Vector2 c = LocalRect().Center();
    return GetTransform().TransformPoint({c.x, c.y, 0.f});
}

Vector2 RectTransform::WorldToLocal(const Vector3& world) const {
    // Dropping z projects the point onto the plane along the object's own z axis.
    const Vector3 local = GetTransform().InverseTransformPoint(world);
    return {local.x, local.y};
}

void RectTransform::PlaceInParent() {
    const RectTransform* parent = ParentRect();
    if (parent == nullptr) return;
    const Rect area = parent->LocalRect();
    const Vector2 low = area.Min + anchorMin * area.Size;
    const Vector2 high = area.Min + anchorMax * area.Size;
    // Coordinates count from the parent's pivot. In an 800 x 600 parent with a centred pivot,
    // anchors (0, 1) lie at (-400, 300), so position (60, -40) lands at (-340, 260).
    const Vector2 at = low + (high - low) * pivot + anchoredPosition;
    Transform& t = GetTransform();
    const Vector3 current = t.LocalPosition();
    // Only a real move marks the Transform as changed.
    if (current.x != at.x || current.y != at.y) t.SetLocalPosition({at.x, at.y, current.z});
}

void RectTransform::SetDrivenPlacement(const Vector2& anchor, const Vector2& position, const Vector2& size) {
    // With both anchors on one point the parent's size drops out, so sizeDelta is the size itself.
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    ++Epoch();  // this rectangle and those under it have moved
}

void RectTransform::SetCanvasSize(const Vector2& size) {
    anchorMin = anchorMax = pivot = Vector2(0.5f);
    anchoredPosition = Vector2(0.f);
    sizeDelta = size;
    ++Epoch();
}

void RectTransform::ApplyLayout() {
    const LayoutPass pass;
    PlaceInParent();
    // Comes before the descent, since Arrange only writes the children's fields and ApplyBelow is
    // what moves them.
    if (auto* group = Detail::FindKind<LayoutGroup>(GetGameObject(), Detail::KindLayoutGroup);
        group != nullptr && group->IsActiveAndEnabled())
        group->Arrange();
    ApplyBelow(GetTransform());
}

// Places this object alone; arranging a group and descending is left to ApplyLayout.
void RectTransform::Awake() { PlaceInParent(); }
void RectTransform::OnEnable() { PlaceInParent(); }

}  // namespace Platform::UI
