#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/bezier/bezier_path.h"
#include "platform/bezier/vertex_path.h"

namespace Bz = Platform::Bezier;
using Platform::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadius = 5.f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// From the origin along +z, 10 long.
Bz::VertexPath Straight(float spacing = 0.1f) {
    Bz::BezierPath path(Vector3(0.f), Bz::PathSpace::XZ);
    path.SetControlPointMode(Bz::ControlMode::Free);
    path.SetPoint(0, Vector3(0.f, 0.f, 0.f));
    path.SetPoint(1, Vector3(0.f, 0.f, 2.f));
    path.SetPoint(2, Vector3(0.f, 0.f, 9.f));
    path.SetPoint(3, Vector3(0.f, 0.f, 10.f));
    Bz::VertexPath v;
    v.Build(path, spacing, Platform::Matrix4x4(1.f));
    return v;
}

// A quarter circle of radius 5 about (5, 0, 0): from the origin heading +z to (5, 0, 5) heading +x,
// with the usual cubic control length 0.5523 × radius.
Bz::VertexPath QuarterCircle(const Platform::Matrix4x4& toWorld = Platform::Matrix4x4(1.f)) {
    const float k = 0.5522847498f * kRadius;
    Bz::BezierPath path(Vector3(0.f), Bz::PathSpace::XZ);
    path.SetControlPointMode(Bz::ControlMode::Free);
    path.SetPoint(0, Vector3(0.f, 0.f, 0.f));
    path.SetPoint(1, Vector3(0.f, 0.f, k));
    path.SetPoint(2, Vector3(kRadius - k, 0.f, kRadius));
    path.SetPoint(3, Vector3(kRadius, 0.f, kRadius));
    Bz::VertexPath v;
    v.Build(path, 0.1f, toWorld);
    return v;
}

Vector3 OnCircle(float angle, float radius = kRadius) {
    return Vector3(kRadius, 0.f, 0.f) + Vector3(-std::cos(angle), 0.f, std::sin(angle)) * radius;
}

TEST(VertexPaths, SamplesAreEvenlySpaced) {
    for (const Bz::VertexPath& v : {Straight(), QuarterCircle()}) {
        const auto& d = v.Distances();
        ASSERT_GT(d.size(), 50u);
        for (size_t i = 1; i + 1 < d.size(); ++i) EXPECT_NEAR(d[i] - d[i - 1], 0.1f, 2e-4f) << "gap " << i;
        EXPECT_GT(d.back() - d[d.size() - 2], 0.f);
        EXPECT_LE(d.back() - d[d.size() - 2], 0.1f * 1.011f);
    }
}

struct DistanceCase {
    float Distance;
    Bz::EndOfPathRule Rule;
    float ExpectedZ;  // along the straight path
};
void PrintTo(const DistanceCase& c, std::ostream* out) { *out << "distance " << c.Distance << " rule " << static_cast<int>(c.Rule); }

const DistanceCase kStraightCases[] = {
    {0.f, Bz::EndOfPathRule::Stop, 0.f},      {3.25f, Bz::EndOfPathRule::Stop, 3.25f},
    {10.f, Bz::EndOfPathRule::Stop, 10.f},    {-4.f, Bz::EndOfPathRule::Stop, 0.f},
    {14.f, Bz::EndOfPathRule::Stop, 10.f},    {13.f, Bz::EndOfPathRule::Loop, 3.f},
    {-2.f, Bz::EndOfPathRule::Loop, 8.f},     {13.f, Bz::EndOfPathRule::Reverse, 7.f},
    {23.f, Bz::EndOfPathRule::Reverse, 3.f},
};

class StraightPath : public testing::TestWithParam<DistanceCase> {};

TEST_P(StraightPath, PointAndRotationAtDistance) {
    const DistanceCase& c = GetParam();
    const Bz::VertexPath v = Straight();
    EXPECT_NEAR(v.Length(), 10.f, 1e-3f);
    ExpectNear(v.GetPointAtDistance(c.Distance, c.Rule), Vector3(0.f, 0.f, c.ExpectedZ), 2e-3f);
    EXPECT_NEAR(Platform::Math::Angle(v.GetRotationAtDistance(c.Distance, c.Rule), Platform::Math::Identity()), 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Bezier, StraightPath, testing::ValuesIn(kStraightCases));

class QuarterCirclePath : public testing::TestWithParam<float> {};

TEST_P(QuarterCirclePath, FollowsTheArcByArcLength) {
    const float fraction = GetParam();
    const Bz::VertexPath v = QuarterCircle();
    EXPECT_NEAR(v.Length(), kPi * 0.5f * kRadius, 5e-3f);
    const float d = fraction * kPi * 0.5f * kRadius;
    const float angle = d / kRadius;
    ExpectNear(v.GetPointAtDistance(d), OnCircle(angle), 5e-3f);
    const Vector3 forward = v.GetRotationAtDistance(d) * Platform::Math::Forward;
    ExpectNear(forward, Vector3(std::sin(angle), 0.f, std::cos(angle)), 1e-2f);
    const Vector3 up = v.GetRotationAtDistance(d) * Platform::Math::Up;
    ExpectNear(up, Platform::Math::Up, 1e-4f);  // a flat path never rolls
}

INSTANTIATE_TEST_SUITE_P(Bezier, QuarterCirclePath, testing::Values(0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f));

struct ClosestCase {
    float Angle;   // where on (or off) the arc the probe sits; outside 0…π/2 is beyond an end
    float Radius;  // distance of the probe from the circle's centre
    float ExpectedDistance;
};
void PrintTo(const ClosestCase& c, std::ostream* out) { *out << "angle " << c.Angle << " radius " << c.Radius; }

const ClosestCase kClosestCases[] = {
    {0.3f, kRadius, 0.3f * kRadius},          // on the path
    {0.9f, kRadius * 1.6f, 0.9f * kRadius},   // outside the curve
    {1.2f, kRadius * 0.8f, 1.2f * kRadius},   // inside the curve
    {-0.4f, kRadius, 0.f},                    // before the start
    {2.f, kRadius, kPi * 0.5f * kRadius},     // past the end
};

class ClosestDistance : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestDistance, AlongThePathToAWorldPoint) {
    const ClosestCase& c = GetParam();
    // Placed in the world: the same answers, measured in world units.
    const Platform::Matrix4x4 toWorld = glm::translate(Platform::Matrix4x4(1.f), Vector3(3.f, 0.5f, -2.f));
    const Bz::VertexPath v = QuarterCircle(toWorld);
    const Vector3 probe = OnCircle(c.Angle, c.Radius) + Vector3(3.f, 0.5f, -2.f) + Vector3(0.f, 0.7f, 0.f);
    // The samples are joined by chords, which lean up to spacing / 2R off the arc's tangent: a probe
    // h away from the path lands up to h × that from the arc's own foot point.
    const float tolerance = 5e-3f + std::abs(c.Radius - kRadius) * 0.1f / (2.f * kRadius);
    EXPECT_NEAR(v.GetClosestDistanceAlongPath(probe), c.ExpectedDistance, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Bezier, ClosestDistance, testing::ValuesIn(kClosestCases));

TEST(VertexPaths, PlacementOfThePathObjectAppliesToWorldQueries) {
    // Turned 90° about y and moved: +z of the path runs along +x of the world.
    Platform::Matrix4x4 toWorld = glm::translate(Platform::Matrix4x4(1.f), Vector3(1.f, 2.f, 3.f));
    toWorld = toWorld * glm::mat4_cast(Platform::Math::Euler(0.f, 90.f, 0.f));
    Bz::BezierPath path(Vector3(0.f), Bz::PathSpace::XZ);
    path.SetControlPointMode(Bz::ControlMode::Automatic);
    path.SetPoint(0, Vector3(0.f));
    path.MovePoint(3, Vector3(0.f, 0.f, 4.f));
    Bz::VertexPath v;
    v.Build(path, 0.1f, toWorld);
    EXPECT_NEAR(v.Length(), 4.f, 1e-3f);
    ExpectNear(v.GetPointAtDistance(1.f), Vector3(2.f, 2.f, 3.f), 1e-3f);
    ExpectNear(v.GetDirectionAtDistance(1.f), Vector3(1.f, 0.f, 0.f), 1e-4f);
    ExpectNear(v.LocalPoints().back(), Vector3(0.f, 0.f, 4.f), 1e-5f);
}

TEST(VertexPaths, AnEmptyPathAnswersCalmly) {
    Bz::VertexPath v;
    EXPECT_EQ(v.Length(), 0.f);
    EXPECT_EQ(v.GetPointAtDistance(3.f), Vector3(0.f));
    EXPECT_EQ(v.GetClosestDistanceAlongPath(Vector3(1.f)), 0.f);
    EXPECT_EQ(v.GetRotationAtDistance(1.f), Platform::Math::Identity());
}

}  // namespace
