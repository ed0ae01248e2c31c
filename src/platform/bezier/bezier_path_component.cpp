/*
 * Ties an editable Bezier path to a scene object and keeps a sampled vertex path derived from it.
 * Awake replaces an unusable path and then runs the first update. Later edits to the path or the
 * spacing do not reach the samples until TriggerPathUpdate resamples and notifies the listeners.
 */
#include "platform/bezier/bezier_path_component.h"

#include <cmath>

#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Platform::Bezier {

void BezierPathComponent::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("bezierPath", &BezierPathComponent::bezierPath);
    r.Field("vertexSpacing", &BezierPathComponent::vertexSpacing);
}

void BezierPathComponent::Awake() {
    if (!bezierPath.IsWellFormed()) {
        Log::Error(Format("Bezier path |{0}|: |{1}| points do not make a path (3n + 1, at least 4); a fresh one is used",
                          GetGameObject().Path(), bezierPath.NumPoints()));
        InitializeEditorData(bezierPath.Space() == PathSpace::XZ);
    }
    // The negated test also catches NaN, which a plain <= 0 would let through; the setter then
    // logs it and stores the default.
    if (!(vertexSpacing > 0.f)) SetVertexSpacing(vertexSpacing);
    TriggerPathUpdate();
}

void BezierPathComponent::InitializeEditorData(bool inFlatMode) {
    const PathSpace space = inFlatMode ? PathSpace::XZ : PathSpace::XYZ;
    if (!bezierPath.IsWellFormed()) {
        ResetBezierPath(Vector3(0.f), inFlatMode);
        return;
    }
    if (bezierPath.Space() != space) bezierPath.SetSpace(space);
}

void BezierPathComponent::ResetBezierPath(const Vector3& centre, bool inFlatMode) {
    const ControlMode mode = bezierPath.ControlPointMode();
    const float length = bezierPath.AutoControlLength();
    bezierPath = BezierPath(centre, inFlatMode ? PathSpace::XZ : PathSpace::XYZ);
    // The length goes in before the mode, so a switch to automatic places the controls with the
    // kept length already in force.
    bezierPath.SetAutoControlLength(length);
    bezierPath.SetControlPointMode(mode);
}

void BezierPathComponent::SetVertexSpacing(float spacing) {
    if (!std::isfinite(spacing) || spacing <= 0.f) {
        Log::Error(Format("Bezier path |{0}|: vertex spacing |{1}| refused; |{2}| is used", GetGameObject().Path(), spacing,
                          DefaultVertexSpacing));
        vertexSpacing = DefaultVertexSpacing;
        return;
    }
    vertexSpacing = spacing;
}

void BezierPathComponent::TriggerPathUpdate() {
    _vertexPath.Build(bezierPath, vertexSpacing, GetTransform().LocalToWorldMatrix());
    // Counted before the event is raised, so a listener that compares UpdateCount with its last
    // build sees the new value.
    ++_updates;
    PathUpdated.Invoke();
}

}  // namespace Platform::Bezier

IRONVALE_REGISTER_COMPONENT(Platform::Bezier::BezierPathComponent)
