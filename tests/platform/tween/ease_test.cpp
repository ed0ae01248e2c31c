/*
 * Checks the tween library's ease functions and its keyed curves by evaluating them at single
 * points, with no engine or clock involved. A table of hand-worked values covers chosen eases, a
 * sweep over the enum checks the ends and the middle, and the curve test checks interpolation
 * between keys.
 */
#include <gtest/gtest.h>

#include "platform/tween/curve.h"
#include "platform/tween/ease.h"

namespace Tw = Platform::Tween;

namespace {

struct EaseCase {
    Tw::Ease Ease;
    float T;
    float Expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a case, so it has to stay in
// the namespace of EaseCase.
void PrintTo(const EaseCase& c, std::ostream* out) { *out << "ease " << static_cast<int>(c.Ease) << " at " << c.T; }

// Values worked by hand from the closed forms.
const EaseCase kEaseCases[] = {
    {Tw::Ease::Linear, 0.25f, 0.25f},
    {Tw::Ease::OutQuad, 0.5f, 0.75f},
    {Tw::Ease::InQuad, 0.5f, 0.25f},
    {Tw::Ease::InCubic, 0.5f, 0.125f},
    {Tw::Ease::OutCubic, 0.5f, 0.875f},
    {Tw::Ease::InOutQuad, 0.25f, 0.125f},
    {Tw::Ease::InOutQuad, 0.75f, 0.875f},
    {Tw::Ease::InOutCubic, 0.5f, 0.5f},
    {Tw::Ease::OutSine, 1.f / 3.f, 0.5f},
    {Tw::Ease::OutBounce, 1.f / 2.75f, 1.f},
    {Tw::Ease::InBack, 1.f, 1.f},
    // Outside 0..1 the progress is clamped.
    {Tw::Ease::InCubic, -0.5f, 0.f},
    {Tw::Ease::OutQuad, 1.5f, 1.f},
};

class Eases : public testing::TestWithParam<EaseCase> {};

TEST_P(Eases, MatchTheirClosedForms) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Tw::Evaluate(c.Ease, c.T), c.Expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tween, Eases, testing::ValuesIn(kEaseCases));

TEST(Eases, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The sweep walks the enum's numbers, so it relies on them running without gaps from 0 to
    // InOutBounce; an ease numbered above that would go unchecked.
    for (int32_t e = 0; e <= static_cast<int32_t>(Tw::Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Tw::Ease>(e);
        EXPECT_EQ(Tw::Evaluate(ease, 0.f), 0.f) << "ease " << e;
        EXPECT_EQ(Tw::Evaluate(ease, 1.f), 1.f) << "ease " << e;
        // Continuous where the halves of the in-out forms meet.
        EXPECT_NEAR(Tw::Evaluate(ease, 0.4999f), Tw::Evaluate(ease, 0.5001f), 0.02f) << "ease " << e;
    }
}

TEST(Curves, HermitePiecesHoldTheEndsAndFollowTangents) {
    const Tw::Curve soft = Tw::Curve::EaseInOut();
    EXPECT_FLOAT_EQ(soft.Evaluate(0.25f), 0.15625f);  // 3t² − 2t³
    EXPECT_FLOAT_EQ(soft.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(soft.Evaluate(-1.f), 0.f);
    EXPECT_FLOAT_EQ(soft.Evaluate(2.f), 1.f);

    const Tw::Curve straight = Tw::Curve::Linear(2.f, 4.f);
    EXPECT_FLOAT_EQ(straight.Evaluate(0.25f), 2.5f);

    // Three keys: the middle one is hit exactly and each piece uses its own pair.
    const Tw::Curve peak{{{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}}};
    EXPECT_FLOAT_EQ(peak.Evaluate(0.5f), 1.f);
    // With flat tangents, 0.25 is halfway through the first piece, so the value is halfway from 0
    // to 1.
    EXPECT_FLOAT_EQ(peak.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(peak.Evaluate(0.75f), 0.5f);

    EXPECT_EQ(Tw::Curve{}.Evaluate(0.5f), 0.f);
}

}  // namespace
