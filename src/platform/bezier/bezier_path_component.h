#pragma once
// A Bezier path on a scene object, with its sampled vertex path. Edit the path through
// GetBezierPath(), then TriggerPathUpdate(): the vertex path is rebuilt (with the object's
// placement at that moment) and PathUpdated fires. The path is authored in the object's space.
//
// Content: {"type": "BezierPathComponent", "bezierPath": {"points": [[0,0,0], …], "space": "XZ",
//           "controlMode": "Automatic", "autoControlLength": 0.28}, "vertexSpacing": 0.1}

#include <cstdint>

#include "platform/bezier/bezier_path.h"
#include "platform/bezier/vertex_path.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Platform {
class Reflector;
}

namespace Platform::Bezier {

class BezierPathComponent final : public Component {
public:
    IRONVALE_COMPONENT(BezierPathComponent, Component)
    static void Reflect(Reflector& r);  // bezierPath, vertexSpacing

    // Samples every tenth of a unit: smooth under a finger-drawn curve, cheap to rebuild per drag point.
    static constexpr float DefaultVertexSpacing = 0.1f;

    // Makes sure there is a path ready to edit (a fresh one when the current one is not usable),
    // in the flat space or in 3D.
    void InitializeEditorData(bool inFlatMode);
    // A fresh one-segment open path of four points around `centre`; mode and control length stay.
    void ResetBezierPath(const Vector3& centre, bool inFlatMode);

    [[nodiscard]] BezierPath& GetBezierPath() { return bezierPath; }
    [[nodiscard]] const BezierPath& GetBezierPath() const { return bezierPath; }

    // Rebuilds the vertex path from the Bezier path, then raises PathUpdated.
    void TriggerPathUpdate();
    // The evenly sampled path followers walk.
    [[nodiscard]] const VertexPath& Path() const { return _vertexPath; }
    // How many updates the path has had; the road mesh uses it to skip needless rebuilds.
    [[nodiscard]] uint64_t UpdateCount() const { return _updates; }

    [[nodiscard]] float VertexSpacing() const { return vertexSpacing; }
    // World units between samples; takes effect at the next update.
    void SetVertexSpacing(float spacing);

    // Fires after every TriggerPathUpdate.
    Event<> PathUpdated;

protected:
    void Awake() override;

private:
    BezierPath bezierPath;
    float vertexSpacing = DefaultVertexSpacing;

    VertexPath _vertexPath;
    uint64_t _updates = 0;
};

}  // namespace Platform::Bezier
