/*
 * Checks that a path's sampled vertex path and its road mesh keep up with edits to the curve and
 * to the road's fields. The tests change the BezierPath and then call TriggerPathUpdate, which
 * samples the curve again and fires PathUpdated; an enabled road listens to that event and
 * rebuilds its mesh. Calling the road's own PathUpdated picks up changed road fields and does
 * nothing when all is current. Each test creates an Engine before its game objects. Update counts
 * and mesh versions show how often work was done, not just that the result is right.
 */
#include <gtest/gtest.h>

#include "platform/bezier/bezier_path_component.h"
#include "platform/bezier/road_mesh_component.h"
#include "platform/assets/json.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine.h"

namespace Bz = Platform::Bezier;
using Platform::Vector3;

namespace {

// A path object as the path builder makes one: a drawn path with a road under it.
struct DrawnPath {
    // These three pointers are borrowed: DrawnPath never deletes what they point to.
    Platform::GameObject* Object = nullptr;
    Bz::BezierPathComponent* Path = nullptr;
    Bz::RoadMeshComponent* Road = nullptr;
    int Updates = 0;

    explicit DrawnPath(const Vector3& at = Vector3(0.f)) {
        Object = &Platform::GameObject::Create("path_1");
        Object->GetTransform().SetPosition(at);
        Path = &Object->AddComponent<Bz::BezierPathComponent>();
        Road = &Object->AddComponent<Bz::RoadMeshComponent>();
        // The handler captures this, so a DrawnPath must stay where it was built while the event
        // can still fire. It is subscribed before the setup below, yet the first test expects a
        // count of 1: only the explicit trigger at the end fires, not the initialising or the
        // reset.
        Path->PathUpdated.Subscribe([this] { ++Updates; });
        Path->InitializeEditorData(true);
        Path->ResetBezierPath(Vector3(0.f, 0.f, -8.f), true);
        Bz::BezierPath& bezier = Path->GetBezierPath();
        // The first segment is a stub from z -8.1 to -8, which gives the path a direction and a
        // length of 0.1 before anything is drawn.
        bezier.SetPoint(0, Vector3(0.f, 0.f, -8.1f));
        bezier.SetPoint(3, Vector3(0.f, 0.f, -8.f));
        bezier.SetControlPointMode(Bz::ControlMode::Automatic);
        bezier.SetAutoControlLength(0.28f);
        Path->TriggerPathUpdate();
    }
    void Draw(std::initializer_list<Vector3> anchors) {
        for (const Vector3& a : anchors) {
            Path->GetBezierPath().AddSegmentToEnd(a);
            Path->TriggerPathUpdate();
            // The trigger has already made the road rebuild through the event, so this direct call
            // finds nothing new and costs no second rebuild.
            Road->PathUpdated();
        }
    }
};

TEST(PathComponent, EveryTriggerRebuildsTheVertexPathAndFiresOnce) {
    Platform::Engine engine;
    DrawnPath drawn;
    EXPECT_EQ(drawn.Updates, 1);
    EXPECT_NEAR(drawn.Path->Path().Length(), 0.1f, 1e-4f);
    // Two anchors mean two triggers, which takes the count from 1 to 3.
    drawn.Draw({Vector3(0.f, 0.f, -7.f), Vector3(1.f, 0.f, -6.f)});
    EXPECT_EQ(drawn.Updates, 3);
    EXPECT_GT(drawn.Path->Path().Length(), 2.f);
    // A distance far beyond the length is clamped, so this gives the last anchor.
    const Vector3 end = drawn.Path->Path().GetPointAtDistance(1e9f);
    EXPECT_NEAR(glm::distance(end, Vector3(1.f, 0.f, -6.f)), 0.f, 1e-5f);

    // A follower subscribed by member function can leave again.
    struct Follower {
        int Seen = 0;
        void OnPathChanged() { ++Seen; }
    } follower;
    drawn.Path->PathUpdated.Subscribe(&follower, &Follower::OnPathChanged);
    drawn.Path->TriggerPathUpdate();
    // Unsubscribing takes the same object and member function pair that was subscribed. The
    // follower sees the trigger before this line and misses the one after it.
    drawn.Path->PathUpdated.Unsubscribe(&follower, &Follower::OnPathChanged);
    drawn.Path->TriggerPathUpdate();
    EXPECT_EQ(follower.Seen, 1);
}

TEST(PathComponent, TheObjectPlacementAtUpdateTimePlacesTheVertexPath) {
    Platform::Engine engine;
    DrawnPath drawn(Vector3(0.f, 0.05f, 0.f));  // lifted a little above the ground
    drawn.Draw({Vector3(0.f, 0.f, -6.f)});
    // Curve points are relative to the object, while the vertex path includes its position: a
    // point at local height 0 comes out at 0.05.
    EXPECT_NEAR(drawn.Path->Path().GetPointAtDistance(0.f).y, 0.05f, 1e-6f);
    drawn.Object->GetTransform().SetPosition(Vector3(2.f, 0.05f, 0.f));
    drawn.Path->TriggerPathUpdate();
    EXPECT_NEAR(drawn.Path->Path().GetPointAtDistance(0.f).x, 2.f, 1e-5f);
}

TEST(PathComponent, ContentIsReadAndBadContentGetsAFreshPath) {
    // A path needs 3n + 1 points: seven make two segments. Two points fit no whole segment and the
    // spacing is negative, so the second case logs two errors and ends with a one-segment path and
    // a spacing of 0.1.
    struct Case {
        const char* Json;
        size_t Errors;
        int32_t Segments;
        float Spacing;
    };
    const Case cases[] = {
        {R"({"bezierPath": {"points": [[0,0,0], [0,0,1], [0,0,2], [0,0,3], [0,0,4], [0,0,5], [0,0,6]],
             "space": "XZ", "controlMode": "Free"}, "vertexSpacing": 0.5})",
         0, 2, 0.5f},
        {R"({"bezierPath": {"points": [[0,0,0], [1,0,0]]}, "vertexSpacing": -1})", 2, 1, 0.1f},
    };
    for (const Case& c : cases) {
        Platform::LogCapture log;
        Platform::Engine engine;
        // Created inactive so that the component does not wake before its fields have been read.
        auto& object = Platform::GameObject::CreateInactive("path_content");
        auto& path = object.AddComponent<Bz::BezierPathComponent>();
        auto document = Platform::JsonDocument::Parse(c.Json);
        ASSERT_TRUE(document.has_value());
        Platform::ReadContext context("path.json");
        Platform::ReadFields(*Platform::TypeRegistry::Find("BezierPathComponent"), static_cast<Platform::Object*>(&path),
                             document->Root(), context);
        // Reading accepts the bad values without complaint; they are only caught when the object
        // wakes.
        ASSERT_FALSE(context.HasErrors()) << c.Json;
        object.SetActive(true);  // wakes: checks and builds
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), c.Errors) << c.Json;
        EXPECT_EQ(path.GetBezierPath().NumSegments(), c.Segments) << c.Json;
        EXPECT_FLOAT_EQ(path.VertexSpacing(), c.Spacing) << c.Json;
        EXPECT_GT(path.Path().Length(), 0.f) << c.Json;
    }
}

// ---------------------------------------------------------------- road mesh

TEST(RoadMesh, AStripWithThicknessAlongThePath) {
    Platform::Engine engine;
    DrawnPath drawn;
    drawn.Road->SetRoadWidth(0.6f);
    drawn.Road->SetThickness(0.05f);
    // The straight road runs from z -8.1 to -4, a length of 4.1, so v should end near 8.2.
    drawn.Road->SetTextureTiling(2.f);
    drawn.Road->PathUpdated();
    drawn.Draw({Vector3(0.f, 0.f, -6.f), Vector3(0.f, 0.f, -4.f)});  // straight along +z

    const Platform::Mesh& mesh = drawn.Road->RoadMesh();
    const size_t samples = drawn.Path->Path().NumPoints();
    // Each sample of the path gets eight vertices, and each gap between neighbours 24 indices, or
    // eight triangles. Three samples would give 24 vertices and 48 indices.
    ASSERT_EQ(mesh.Positions.size(), samples * 8);
    ASSERT_EQ(mesh.Normals.size(), mesh.Positions.size());
    ASSERT_EQ(mesh.Uvs.size(), mesh.Positions.size());
    ASSERT_EQ(mesh.Indices.size(), (samples - 1) * 24);
    const Platform::Bounds bounds = mesh.ComputeBounds();
    // The width is split evenly about the path: 0.6 gives 0.3 to each side.
    EXPECT_NEAR(bounds.Min.x, -0.3f, 1e-4f);
    EXPECT_NEAR(bounds.Max.x, 0.3f, 1e-4f);
    EXPECT_NEAR(bounds.Min.y, -0.05f, 1e-6f);  // the top follows the path, the body hangs below
    EXPECT_NEAR(bounds.Max.y, 0.f, 1e-6f);
    EXPECT_NEAR(bounds.Min.z, -8.1f, 1e-4f);
    EXPECT_NEAR(bounds.Max.z, -4.f, 1e-4f);
    // v runs along the road, two repeats per unit.
    EXPECT_NEAR(mesh.Uvs[(samples - 1) * 8].y, drawn.Path->Path().Length() * 2.f, 1e-3f);

    // Every triangle is counter-clockwise seen from outside. In our left-handed world that means
    // the right-handed cross product of its edges points into the road, against the face normal.
    for (size_t t = 0; t < mesh.Indices.size(); t += 3) {
        const Vector3 a = mesh.Positions[mesh.Indices[t]];
        const Vector3 b = mesh.Positions[mesh.Indices[t + 1]];
        const Vector3 c = mesh.Positions[mesh.Indices[t + 2]];
        const Vector3 n = mesh.Normals[mesh.Indices[t]];
        ASSERT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.f) << "triangle " << t / 3;
        // All three corners must share one normal, so faces that meet at an edge need their own
        // vertices there; sharing them would break this check.
        ASSERT_EQ(n, mesh.Normals[mesh.Indices[t + 1]]);
        ASSERT_EQ(n, mesh.Normals[mesh.Indices[t + 2]]);
    }
}

TEST(RoadMesh, RebuildsOnPathUpdatesAndFieldChangesOnly) {
    Platform::Engine engine;
    DrawnPath drawn;
    // The version rises by one with each rebuild. It is read after the constructor's trigger, so
    // the counts below are relative to an already built mesh.
    const uint64_t first = drawn.Road->RoadMesh().Version;
    EXPECT_GT(first, 0u);
    drawn.Road->PathUpdated();  // nothing new
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first);
    drawn.Path->TriggerPathUpdate();  // the road listens
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first + 1);
    drawn.Road->PathUpdated();
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first + 1);
    drawn.Road->SetFlattenSurface(true);
    drawn.Road->PathUpdated();
    // The field change and the call after it add up to a single rebuild.
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first + 2);

    // Switched off, it no longer follows the path; on again, it catches up.
    drawn.Road->SetEnabled(false);
    drawn.Path->TriggerPathUpdate();
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first + 2);
    drawn.Road->SetEnabled(true);
    // Enabling alone brings the mesh up to date, with no further trigger or PathUpdated call.
    EXPECT_EQ(drawn.Road->RoadMesh().Version, first + 3);

    Platform::LogCapture log;
    // A negative width is refused with one logged error, and the road reports 0.4 instead of -1.
    drawn.Road->SetRoadWidth(-1.f);
    EXPECT_FLOAT_EQ(drawn.Road->RoadWidth(), 0.4f);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);
}

}  // namespace
