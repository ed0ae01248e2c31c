/*
 * Checks where rectangles land, which graphic a pointer meets and how layout groups place
 * children, mostly by tables of named cases run through one test body. A body builds a canvas with
 * the fixture's helpers, lets a canvas pass or an engine step settle it where the test needs one,
 * then compares corners or asks the raycaster. World corners of an overlay canvas are read as
 * screen pixels, while those of a camera canvas are projected first. The table loops that share
 * one scene destroy their canvases after each case, so that nothing carries over.
 */
#include <array>
#include <functional>

#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/linear_layout_group.h"
#include "ui_fixture.h"

using namespace Testing;
using Platform::Screen;
using Platform::UI::CanvasGroup;
using Platform::UI::CanvasScaler;
using Platform::UI::GraphicRaycaster;
using Platform::UI::InterfaceHit;
using Platform::UI::RenderMode;
using Platform::UI::TextAnchor;

namespace {

// ---------------------------------------------------------------- anchors and the scaler

struct PlacementCase {
    const char* Name;
    int Width, Height;  // screen pixels
    float Match;        // the scaler's width-or-height blend
    // Size is added to the span between the anchors, so it is the plain size only where they
    // coincide: −100 across the full 1080 width leaves 980.
    Vector2 AnchorMin, AnchorMax, Pivot, Position, Size;
    Vector2 ScreenMin, ScreenMax;  // where the rectangle ends up, in screen pixels
};

// Worked in pixels: at 540 × 960 the scale is 0.5, so the top right corner is (540 − 10, 960 − 15)
// = (530, 945). Matching height on 1080 × 2400 gives 2400 / 1920 = 1.25 and a box of 250 × 125. In
// landscape the two ratios, 1920 / 1080 and 1080 / 1920, are blended by their geometric mean,
// which is exactly 1; a plain average would give about 1.17.
const PlacementCase kPlacements[] = {
    {"TopRightCornerAtReference", 1080, 1920, 0.f, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -30.f}, {200.f, 100.f},
     {860.f, 1790.f}, {1060.f, 1890.f}},
    {"HalfSizeScreenScalesEverythingByHalf", 540, 960, 0.f, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -30.f},
     {200.f, 100.f}, {430.f, 895.f}, {530.f, 945.f}},
    {"TallPhoneMatchingWidthKeepsPixelsAndGrowsTheCanvas", 1080, 2400, 0.f, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f},
     {-20.f, -30.f}, {200.f, 100.f}, {860.f, 2270.f}, {1060.f, 2370.f}},
    {"TallPhoneMatchingHeightScalesUp", 1080, 2400, 1.f, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, -30.f},
     {200.f, 100.f}, {805.f, 2237.5f}, {1055.f, 2362.5f}},
    {"StretchedBottomBar", 1080, 1920, 0.f, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 40.f}, {-100.f, 150.f},
     {50.f, 40.f}, {1030.f, 190.f}},
    {"LandscapeHalfwayMatchKeepsScaleOne", 1920, 1080, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
     {100.f, -50.f}, {300.f, 200.f}, {910.f, 390.f}, {1210.f, 590.f}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.Name; }

class RectPlacement : public UiTest, public testing::WithParamInterface<std::tuple<PlacementCase, RenderMode>> {};

TEST_P(RectPlacement, LandsOnItsPixelsAndIsHitThere) {
    const auto& [c, mode] = GetParam();
    Screen::SetSize(c.Width, c.Height);
    Camera* camera = nullptr;
    if (mode == RenderMode::ScreenSpaceCamera) {
        // Moved and turned away from the axes, so the canvas's world corners differ from its
        // pixels and the match below depends on the projection.
        camera = &MakeMainCamera({3.f, 8.f, -4.f}, {35.f, 20.f, 0.f});
        camera->SetClipPlanes(0.3f, 500.f);
    }
    Canvas& canvas = MakeCanvas("Canvas", mode, camera);
    canvas.GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.Match);
    // Between the clip planes of 0.3 and 500. The distance must not change the expected pixels: a
    // canvas further away has to grow to fill the same view.
    canvas.SetPlaneDistance(50.f);
    RectTransform& rect = MakeRect(canvas, "Box", c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.Size);
    rect.GetGameObject().AddComponent<Image>();
    Canvas::UpdateCanvases();

    std::array<Vector3, 4> corners{};
    rect.GetWorldCorners(corners);
    auto toScreen = [&](const Vector3& world) {
        return camera != nullptr ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world);
    };
    const Vector2 low = toScreen(corners[0]);
    const Vector2 high = toScreen(corners[2]);
    EXPECT_NEAR(low.x, c.ScreenMin.x, 0.05f);
    EXPECT_NEAR(low.y, c.ScreenMin.y, 0.05f);
    EXPECT_NEAR(high.x, c.ScreenMax.x, 0.05f);
    EXPECT_NEAR(high.y, c.ScreenMax.y, 0.05f);

    const Vector2 in{0.5f, 0.5f};
    InterfaceHit hit;
    // Half a pixel in from two opposite corners must still hit, which ties the hit area to the
    // expected rectangle to within a pixel.
    for (const Vector2 inside : {c.ScreenMin + in, c.ScreenMax - in, (c.ScreenMin + c.ScreenMax) * 0.5f}) {
        ASSERT_TRUE(GraphicRaycaster::Raycast(inside, hit)) << inside;
        EXPECT_EQ(&hit.Target->GetGameObject(), &rect.GetGameObject());
    }
    // The first two points miss on both axes; the third is level with the box and only one pixel
    // left of it, so a raycaster that ignored x would be caught here.
    for (const Vector2 outside : {c.ScreenMin - in, c.ScreenMax + in, Vector2(c.ScreenMin.x - 1.f, c.ScreenMax.y - 1.f)})
        EXPECT_FALSE(GraphicRaycaster::Raycast(outside, hit)) << outside;
}

INSTANTIATE_TEST_SUITE_P(Screens, RectPlacement,
                         testing::Combine(testing::ValuesIn(kPlacements),
                                          testing::Values(RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == RenderMode::ScreenSpaceOverlay ? "_Overlay" : "_Camera");
                         });

TEST_F(UiTest, NestedRectanglesFollowParentAnchorsAndOffsets) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 400.f});
    RectTransform& left = MakeRect(panel, "Left", {0.f, 0.f}, {0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    left.SetOffsetMin({10.f, 10.f});
    left.SetOffsetMax({-10.f, -10.f});
    std::array<Vector3, 4> corners{};
    left.GetWorldCorners(corners);
    // The panel covers x 240..840 and y 760..1160, so its left half ends at 540; an inset of 10 on
    // each side gives (250, 770) to (530, 1150).
    EXPECT_EQ(Vector2(corners[0]), Vector2(250.f, 770.f));
    EXPECT_EQ(Vector2(corners[2]), Vector2(530.f, 1150.f));

    // Growing the parent moves the stretched child at once, without waiting for a frame.
    panel.SetSizeDelta({800.f, 400.f});
    left.GetWorldCorners(corners);
    // At 800 wide the panel starts at 140: the left edge moves to 150 while the right one, tied to
    // the centre anchor, stays at 530.
    EXPECT_EQ(Vector2(corners[0]), Vector2(150.f, 770.f));
    EXPECT_EQ(Vector2(corners[2]), Vector2(530.f, 1150.f));
    EXPECT_EQ(Vector2(left.WorldCenter()), Vector2(340.f, 960.f));

    // Re-parenting is caught by the canvas pass of the next frame.
    RectTransform& late = MakeRect(canvas, "Late", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {5.f, 5.f}, {10.f, 10.f});
    // Passing false keeps the local placement, not the world one: the offset of 5 now counts from
    // the panel's corner at (140, 760).
    late.GetTransform().SetParent(&panel.GetTransform(), false);
    engine.Step();
    late.GetWorldCorners(corners);
    EXPECT_EQ(Vector2(corners[0]), Vector2(145.f, 765.f));
}

// ---------------------------------------------------------------- which graphic is on top

struct StackCase {
    const char* Name;
    std::function<void(UiTest&, Canvas& lower, Canvas& upper, Image& back, Image& front)> Arrange;
    const char* Expected;  // name of the object hit, or "" for none
};

// Republishes the two factories as public, because the lambdas in kStacks are not members and
// could not call protected ones.
class StackingTest : public UiTest {
public:
    using UiTest::MakeCanvas;
    using UiTest::MakeMainCamera;
};

// Each case starts from two equal squares on top of each other, the front one on the canvas made
// later, which wins if nothing else is changed.
const StackCase kStacks[] = {
    {"LaterSiblingIsOnTop", [](auto&, auto&, auto&, auto&, auto&) {}, "Front"},
    {"NotARaycastTargetLetsThePointerThrough", [](auto&, auto&, auto&, auto&, Image& front) { front.SetRaycastTarget(false); },
     "Back"},
    {"DisabledImageIsNotHit", [](auto&, auto&, auto&, auto&, Image& front) { front.SetEnabled(false); }, "Back"},
    {"CanvasGroupThatDoesNotBlockLetsItThrough",
     [](auto&, auto&, auto&, auto&, Image& front) {
         front.GetGameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
     },
     "Back"},
    {"TransparentGroupStillBlocks",
     [](auto&, auto&, auto&, auto&, Image& front) { front.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.f); },
     "Front"},
    {"HigherSortingOrderWins", [](auto&, Canvas& lower, auto&, auto&, auto&) { lower.SetSortingOrder(5); }, "Back"},
    {"SwitchedOffCanvasIsNotHit", [](auto&, auto&, Canvas& upper, auto&, auto&) { upper.SetEnabled(false); }, "Back"},
    {"OverlayIsAboveACameraCanvas",
     [](UiTest& t, Canvas& lower, Canvas& upper, auto&, auto&) {
         // The cast holds because the test that runs this table is a StackingTest.
         Camera& camera = static_cast<StackingTest&>(t).MakeMainCamera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
         upper.SetRenderMode(RenderMode::ScreenSpaceCamera);
         upper.SetWorldCamera(&camera);
         // An order of 100 must not lift a camera canvas over an overlay one: the render mode is
         // compared before the sorting order.
         upper.SetSortingOrder(100);
         (void)lower;
     },
     "Back"},
    {"NearerCameraCanvasWins",
     [](UiTest& t, Canvas& lower, Canvas& upper, auto&, auto&) {
         Camera& camera = static_cast<StackingTest&>(t).MakeMainCamera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
         for (Canvas* c : {&lower, &upper}) {
             c->SetRenderMode(RenderMode::ScreenSpaceCamera);
             c->SetWorldCamera(&camera);
         }
         // 20 is nearer than 40, so the lower canvas wins although it was made first; neither
         // sorting order is touched.
         lower.SetPlaneDistance(20.f);
         upper.SetPlaneDistance(40.f);
     },
     "Back"},
    {"InactiveObjectIsNotHit",
     [](auto&, auto&, auto&, Image& back, Image& front) {
         front.GetGameObject().SetActive(false);
         back.GetGameObject().SetActive(false);
     },
     ""},
};

TEST_F(StackingTest, TopMostRaycastTargetIsHit) {
    for (const StackCase& c : kStacks) {
        SCOPED_TRACE(c.Name);
        Canvas& lower = MakeCanvas("Lower");
        Canvas& upper = MakeCanvas("Upper");
        Image& back = MakeImage(lower, "Back", {0.f, 0.f}, {400.f, 400.f});
        Image& front = MakeImage(upper, "Front", {0.f, 0.f}, {400.f, 400.f});
        c.Arrange(*this, lower, upper, back, front);
        Canvas::UpdateCanvases();
        InterfaceHit hit;
        const bool found = GraphicRaycaster::Raycast({540.f, 960.f}, hit);
        EXPECT_EQ(found ? hit.Target->Name() : std::string(), c.Expected);
        // All cases share one engine scene, so canvases left here could still take the hit in the
        // next case.
        for (GameObject* root : engine.ActiveScene().GetRootGameObjects()) Platform::Object::DestroyImmediate(root);
    }
}

TEST_F(UiTest, LaterSiblingInsideOneCanvasCoversTheEarlier) {
    Canvas& canvas = MakeCanvas();
    // First spans x 390..690 and Second 490..790, so 600 and 640 lie in both; 640 is also the
    // label's centre.
    Image& first = MakeImage(canvas, "First", {0.f, 0.f}, {300.f, 300.f});
    Image& second = MakeImage(canvas, "Second", {100.f, 0.f}, {300.f, 300.f});
    MakeImage(second, "Label", {0.f, 0.f}, {50.f, 50.f}).SetRaycastTarget(false);
    InterfaceHit hit;
    ASSERT_TRUE(GraphicRaycaster::Raycast({600.f, 960.f}, hit));
    EXPECT_EQ(hit.Target, &second) << "where they overlap, the later one";
    ASSERT_TRUE(GraphicRaycaster::Raycast({420.f, 960.f}, hit));
    EXPECT_EQ(hit.Target, &first) << "only the first covers x = 420";
    ASSERT_TRUE(GraphicRaycaster::Raycast({640.f, 960.f}, hit));
    EXPECT_EQ(hit.Target, &second) << "a child that is not a target does not take the hit";
    // Index 1 is last, as the canvas has just two children; the next ray must see the new order
    // without a canvas pass.
    first.GetTransform().SetSiblingIndex(1);
    ASSERT_TRUE(GraphicRaycaster::Raycast({600.f, 960.f}, hit));
    EXPECT_EQ(hit.Target, &first) << "moving it last puts it on top";
}

// ---------------------------------------------------------------- layout groups

struct Slot {
    Vector2 Min, Max;  // in the group's rectangle coordinates
};

struct LayoutCase {
    const char* Name;
    std::function<void(GameObject& group)> Make;
    std::vector<Vector2> ChildSizes;
    std::vector<Slot> Expected;
};

using Platform::UI::GridConstraint;
using Platform::UI::GridLayoutGroup;
using Platform::UI::HorizontalLayoutGroup;
using Platform::UI::VerticalLayoutGroup;

// The group's rectangle is 600 × 400 around its centre: x −300..300, y −200..200.
const LayoutCase kLayouts[] = {
    {"RowFromTheTopLeft",
     [](GameObject& g) {
         auto& row = g.AddComponent<HorizontalLayoutGroup>();
         row.SetSpacing(10.f);
         // The order is left, right, top, bottom: the first child starts at −300 + 20 = −280 and
         // every top is at 200 − 5 = 195.
         row.SetPadding({20.f, 0.f, 5.f, 0.f});
     },
     {{100.f, 80.f}, {50.f, 60.f}, {100.f, 80.f}},
     {{{-280.f, 115.f}, {-180.f, 195.f}}, {{-170.f, 135.f}, {-120.f, 195.f}}, {{-110.f, 115.f}, {-10.f, 195.f}}}},
    {"RowCentredBothWays",
     [](GameObject& g) {
         auto& row = g.AddComponent<HorizontalLayoutGroup>();
         row.SetSpacing(10.f);
         // The row is 100 + 10 + 100 = 210 wide, so it starts at −105; each child is centred in
         // height on its own.
         row.SetChildAlignment(TextAnchor::MiddleCenter);
     },
     {{100.f, 80.f}, {100.f, 40.f}},
     {{{-105.f, -40.f}, {-5.f, 40.f}}, {{5.f, -20.f}, {105.f, 20.f}}}},
    {"ColumnFromTheBottomRight",
     [](GameObject& g) {
         auto& column = g.AddComponent<VerticalLayoutGroup>();
         column.SetSpacing(20.f);
         // The column is 50 + 20 + 50 = 120 high and ends at −200, so the first child's top is at
         // −80; the right edges meet at 300.
         column.SetChildAlignment(TextAnchor::LowerRight);
     },
     {{100.f, 50.f}, {200.f, 50.f}},
     {{{200.f, -130.f}, {300.f, -80.f}}, {{100.f, -200.f}, {300.f, -150.f}}}},
    {"RowThatSizesAndStretchesItsChildren",
     [](GameObject& g) {
         // Sized children want what their layout element says (nothing: 0) and share what is left.
         g.GetTransform().Find("Item1")->GetGameObject().AddComponent<Platform::UI::LayoutElement>().SetPreferredWidth(200.f);
         auto& row = g.AddComponent<HorizontalLayoutGroup>();
         row.SetChildControl(true, true);
         // Preferred widths are 0 and 200; the 400 left over is halved, giving 200 and 400.
         row.SetChildForceExpand(true, true);
     },
     {{100.f, 10.f}, {100.f, 10.f}},
     {{{-300.f, -200.f}, {-100.f, 200.f}}, {{-100.f, -200.f}, {300.f, 200.f}}}},
    {"GridOfTwoColumns",
     [](GameObject& g) {
         auto& grid = g.AddComponent<GridLayoutGroup>();
         grid.SetCellSize({100.f, 100.f});
         grid.SetSpacing({10.f, 20.f});
         grid.SetConstraint(GridConstraint::FixedColumnCount, 2);
     },
     {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}},
     {{{-300.f, 100.f}, {-200.f, 200.f}}, {{-190.f, 100.f}, {-90.f, 200.f}}, {{-300.f, -20.f}, {-200.f, 80.f}}}},
    {"FlexibleGridFitsTheWidth",
     [](GameObject& g) {
         auto& grid = g.AddComponent<GridLayoutGroup>();
         grid.SetCellSize({250.f, 100.f});
         // Two cells of 250 fit into 600, a third does not. The block of 500 is centred from −250,
         // and the odd child keeps to the first column instead of being centred by itself.
         grid.SetChildAlignment(TextAnchor::UpperCenter);
     },
     {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}},
     {{{-250.f, 100.f}, {0.f, 200.f}}, {{0.f, 100.f}, {250.f, 200.f}}, {{-250.f, 0.f}, {0.f, 100.f}}}},
};

TEST_F(UiTest, LayoutGroupsPlaceTheirChildren) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.Name);
        Canvas& canvas = MakeCanvas();
        RectTransform& group = MakeRect(canvas, "Group", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 400.f});
        std::vector<RectTransform*> children;
        for (size_t i = 0; i < c.ChildSizes.size(); ++i)
            children.push_back(&MakeRect(group, "Item" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0.f, 0.f}, c.ChildSizes[i]));
        // Left out: an inactive child and one that ignores layout.
        MakeRect(group, "Inactive", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {999.f, 999.f})
            .GetGameObject()
            .SetActive(false);
        MakeRect(group, "Ignored", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {999.f, 999.f})
            .GetGameObject()
            .AddComponent<Platform::UI::LayoutElement>()
            .SetIgnoreLayout(true);
        // Added after the children, because one case looks up Item1 by name to give it a layout
        // element.
        c.Make(group.GetGameObject());
        engine.Step();
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            // Positions count from the group's centre pivot and LocalRect from the child's own
            // pivot, so their sum is the slot in group coordinates.
            const Vector3 at = children[i]->GetTransform().LocalPosition();
            const Platform::UI::Rect r = children[i]->LocalRect();
            EXPECT_EQ(Vector2(at) + r.Min, c.Expected[i].Min);
            EXPECT_EQ(Vector2(at) + r.Max(), c.Expected[i].Max);
        }
        Platform::Object::DestroyImmediate(&canvas.GetGameObject());
    }
}

}  // namespace

namespace {

TEST_F(UiTest, ContentStretchedInsideASizedCellFollowsTheCellInTheSamePass) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect(canvas, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 200.f});
    std::vector<RectTransform*> fills;
    for (int i = 0; i < 3; ++i) {
        RectTransform& cell = MakeRect(row, "Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0.f, 0.f}, {10.f, 10.f});
        // Pivot in the corner, so its place depends on the cell's size, not only on its centre.
        RectTransform& fill = MakeRect(cell, "Fill", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {10.f, 10.f}, {-20.f, -20.f});
        fills.push_back(&fill);
    }
    auto& layout = row.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout.SetChildControl(true, true);
    layout.SetChildForceExpand(true, true);
    // Calls the layout directly instead of stepping the engine, so no later pass can put right a
    // fill still placed for the old 10 × 10 cell, where it would be −10 wide.
    layout.ArrangeNow();
    // Each cell is 200 × 200; its fill is inset by 10 on every side.
    for (int i = 0; i < 3; ++i) {
        std::array<Vector3, 4> corners{};
        fills[static_cast<size_t>(i)]->GetWorldCorners(corners);
        const float left = 240.f + 200.f * static_cast<float>(i);
        EXPECT_EQ(Vector2(corners[0]), Vector2(left + 10.f, 870.f)) << i;
        EXPECT_EQ(Vector2(corners[2]), Vector2(left + 190.f, 1050.f)) << i;
    }
}

}  // namespace
