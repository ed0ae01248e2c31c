#include <gtest/gtest.h>

#include <cmath>

#include "platform/bezier/bezier_path.h"
#include "platform/core/log.h"

namespace Bz = Platform::Bezier;
using Platform::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What smooth automatic controls promise at every inner anchor: both controls on one line through
// the anchor, on opposite sides, at auto length × the distance to their neighbour, and that line
// making equal angles with the two neighbour directions.
void ExpectSmoothInnerAnchors(const Bz::BezierPath& path) {
    const float length = path.AutoControlLength();
    for (int32_t a = 3; a + 3 < path.NumPoints(); a += 3) {
        const Vector3 anchor = path.GetPoint(a);
        const Vector3 before = path.GetPoint(a - 1) - anchor;
        const Vector3 after = path.GetPoint(a + 1) - anchor;
        const Vector3 toPrevious = path.GetPoint(a - 3) - anchor;
        const Vector3 toNext = path.GetPoint(a + 3) - anchor;
        EXPECT_NEAR(glm::length(before), length * glm::length(toPrevious), 1e-4f) << "anchor " << a;
        EXPECT_NEAR(glm::length(after), length * glm::length(toNext), 1e-4f) << "anchor " << a;
        EXPECT_NEAR(glm::dot(glm::normalize(before), glm::normalize(after)), -1.f, 1e-4f) << "anchor " << a;
        EXPECT_NEAR(glm::dot(glm::normalize(after), glm::normalize(toNext)),
                    glm::dot(glm::normalize(before), glm::normalize(toPrevious)), 1e-4f)
            << "anchor " << a;
    }
}

// The path builder's moves, in its order: a new path re-aimed and extended, its end following
// the finger, then erased back to its first segment.
TEST(BezierEdits, TheDrawingSequence) {
    Platform::LogCapture log;
    const Vector3 start(1.f, 0.1f, -8.f);
    Bz::BezierPath path(start, Bz::PathSpace::XZ);
    const Vector3 flatStart(1.f, 0.f, -8.f);  // flat paths live at height 0 of their object
    path.SetPoint(0, start + Vector3(0.f, 0.f, -0.1f));
    path.SetPoint(3, start);
    path.SetControlPointMode(Bz::ControlMode::Automatic);
    path.SetAutoControlLength(0.28f);
    ASSERT_EQ(path.NumSegments(), 1);
    ASSERT_EQ(path.NumPoints(), 4);
    ExpectNear(path.GetPoint(0), flatStart + Vector3(0.f, 0.f, -0.1f));
    ExpectNear(path.GetPoint(3), flatStart);

    // First real point: re-aim point 0 along the drawing direction, then append.
    const Vector3 q(2.f, 0.1f, -8.f);
    path.SetPoint(0, start - glm::normalize(q - start) * 0.1f);
    path.AddSegmentToEnd(q);
    ASSERT_EQ(path.NumSegments(), 2);
    ASSERT_EQ(path.NumPoints(), 7);
    ExpectNear(path.GetPoint(0), flatStart + Vector3(-0.1f, 0.f, 0.f));
    ExpectNear(path.GetPoint(6), Vector3(2.f, 0.f, -8.f));

    path.AddSegmentToEnd(Vector3(2.5f, 0.f, -7.f));
    path.AddSegmentToEnd(Vector3(2.5f, 0.f, -6.f));
    ASSERT_EQ(path.NumSegments(), 4);
    ExpectSmoothInnerAnchors(path);

    // The end follows the finger; the controls around it are placed again.
    const Vector3 before5 = path.GetPoint(path.NumPoints() - 2);
    path.MovePoint(path.NumPoints() - 1, Vector3(3.5f, 0.f, -5.5f));
    ExpectNear(path.GetPoint(path.NumPoints() - 1), Vector3(3.5f, 0.f, -5.5f));
    EXPECT_NE(path.GetPoint(path.NumPoints() - 2), before5);
    ExpectSmoothInnerAnchors(path);
    // The last control sits half way between the end anchor and the control before it.
    ExpectNear(path.GetPoint(path.NumPoints() - 2),
               (path.GetPoint(path.NumPoints() - 1) + path.GetPoint(path.NumPoints() - 3)) * 0.5f);

    // Erase back: the last segment goes each time, never the first.
    for (int i = 0; i < 5; ++i) path.DeleteSegment(path.NumPoints() - 1);
    EXPECT_EQ(path.NumSegments(), 1);
    ExpectNear(path.GetPoint(0), flatStart + Vector3(-0.1f, 0.f, 0.f));
    ExpectNear(path.GetPoint(3), flatStart);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u);
}

TEST(BezierEdits, DeletingAtTheStartOrInTheMiddleKeepsTheOtherAnchors) {
    Bz::BezierPath path(Vector3(0.f));
    path.SetControlPointMode(Bz::ControlMode::Automatic);
    for (float z : {2.f, 4.f, 6.f}) path.AddSegmentToEnd(Vector3(2.f, 0.f, z));
    ASSERT_EQ(path.NumSegments(), 4);  // anchors (-2,0,0) (2,0,0) (2,0,2) (2,0,4) (2,0,6)
    path.DeleteSegment(6);             // the middle anchor (2,0,2)
    ASSERT_EQ(path.NumSegments(), 3);
    ExpectNear(path.GetPoint(6), Vector3(2.f, 0.f, 4.f));
    path.DeleteSegment(0);
    ASSERT_EQ(path.NumSegments(), 2);
    ExpectNear(path.GetPoint(0), Vector3(2.f, 0.f, 0.f));
    ExpectNear(path.GetPoint(6), Vector3(2.f, 0.f, 6.f));
}

struct ModeCase {
    Bz::ControlMode Mode;
    Vector3 ExpectedPartner;  // point 2 after point 4 moves to (6, 0, 2); anchor 3 at (4, 0, 0)
};
void PrintTo(const ModeCase& c, std::ostream* out) { *out << "mode " << static_cast<int>(c.Mode); }

const ModeCase kModeCases[] = {
    {Bz::ControlMode::Mirrored, Vector3(2.f, 0.f, -2.f)},
    {Bz::ControlMode::Aligned, Vector3(4.f - 1.41421356f, 0.f, -1.41421356f)},  // keeps its length 2
    {Bz::ControlMode::Free, Vector3(2.f, 0.f, 0.f)},
};

class ControlModes : public testing::TestWithParam<ModeCase> {};

TEST_P(ControlModes, MovingAControlTreatsItsPartnerAsTheModeSays) {
    const ModeCase& c = GetParam();
    Bz::BezierPath path(Vector3(0.f));  // (-2,0,0) (-1,0,0) (1,0,0) (2,0,0)
    path.SetPoint(2, Vector3(1.f, 0.f, 0.f));
    path.AddSegmentToEnd(Vector3(8.f, 0.f, 0.f));
    path.SetControlPointMode(c.Mode);
    path.SetPoint(2, Vector3(2.f, 0.f, 0.f));
    path.SetPoint(3, Vector3(4.f, 0.f, 0.f));
    path.SetPoint(4, Vector3(6.f, 0.f, 0.f));
    path.MovePoint(4, Vector3(6.f, 0.f, 2.f));
    ExpectNear(path.GetPoint(4), Vector3(6.f, 0.f, 2.f));
    ExpectNear(path.GetPoint(2), c.ExpectedPartner);

    // Moving the anchor carries both controls along.
    const Vector3 before2 = path.GetPoint(2);
    path.MovePoint(3, Vector3(4.f, 1.f, 0.f));
    ExpectNear(path.GetPoint(2), before2 + Vector3(0.f, 1.f, 0.f));
    ExpectNear(path.GetPoint(4), Vector3(6.f, 1.f, 2.f));
}

INSTANTIATE_TEST_SUITE_P(Bezier, ControlModes, testing::ValuesIn(kModeCases));

TEST(BezierEdits, SegmentsClampAndBadIndicesAreRefused) {
    Platform::LogCapture log;
    Bz::BezierPath path(Vector3(0.f));
    path.AddSegmentToEnd(Vector3(4.f, 0.f, 0.f));
    const auto last = path.GetPointsInSegment(99);
    ExpectNear(last[3], Vector3(4.f, 0.f, 0.f));
    ExpectNear(last[0], path.GetPoint(3));
    ExpectNear(path.GetPointsInSegment(-3)[0], path.GetPoint(0));

    const auto before = path.Points();
    path.DeleteSegment(2);    // not an anchor
    path.DeleteSegment(30);   // not a point
    path.MovePoint(-1, Vector3(1.f));
    path.SetPoint(7, Vector3(1.f));
    EXPECT_EQ(path.GetPoint(7), Vector3(0.f));
    EXPECT_EQ(path.Points(), before);
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 5u);

    // In automatic mode a control is placed, not moved.
    path.SetControlPointMode(Bz::ControlMode::Automatic);
    const Vector3 control = path.GetPoint(1);
    path.MovePoint(1, Vector3(9.f));
    EXPECT_EQ(path.GetPoint(1), control);
}

TEST(BezierEdits, TheFlatSpaceFlattensEveryPoint) {
    Bz::BezierPath path(Vector3(0.f, 3.f, 0.f), Bz::PathSpace::XZ);
    EXPECT_EQ(path.GetPoint(0).y, 0.f);
    path.SetPoint(1, Vector3(0.f, 2.f, 1.f));
    path.MovePoint(3, Vector3(5.f, 7.f, 5.f));
    path.AddSegmentToEnd(Vector3(9.f, 1.f, 9.f));
    for (const Vector3& p : path.Points()) EXPECT_EQ(p.y, 0.f);

    Bz::BezierPath raised(Vector3(0.f, 3.f, 0.f));
    raised.SetSpace(Bz::PathSpace::XZ);
    for (const Vector3& p : raised.Points()) EXPECT_EQ(p.y, 0.f);
}

}  // namespace
