// Real frames through the offscreen video driver (no X server): chosen pixels must have the
// colours the scene asks for. Look at the PNGs under the build tree when one fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include <stb/stb_image_write.h>
#include <filesystem>
#include <vector>

#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/render_module.h"
#include "platform/render/render_scene.h"
#include "platform/render/shaders.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_painter.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using Platform::Color;
using Platform::Engine;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Render::RenderModule;
using Platform::Render::WindowOptions;

// Pixel positions in the tests are derived from this portrait size, and the overlay text's scale
// follows from it as well.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// A picture read back from the renderer, four bytes per pixel with the top row first. At needs a
// frame that has pixels, since its clamping has no valid range for a width or height of zero.
struct Frame {
    std::vector<uint8_t> Rgba;
    int Width = 0;
    int Height = 0;
    // Pixel at x from the left, y from the bottom (screen coordinates).
    [[nodiscard]] Color At(int x, int y) const {
        // A point projected outside the picture reads the nearest border pixel instead of running
        // past the buffer.
        x = std::clamp(x, 0, Width - 1);
        y = std::clamp(y, 0, Height - 1);
        // Flips y because the top row is stored first: in a 270 × 480 frame, (0, 479) is byte 0
        // and (0, 0) is byte 517320.
        const size_t i = (static_cast<size_t>(Height - 1 - y) * Width + x) * 4;
        // The stored alpha is ignored and the colour is returned as opaque, so the checks depend
        // on the three colour channels alone.
        return Color(Rgba[i], Rgba[i + 1], Rgba[i + 2], 255) / 255.f;
    }
};

// Gives each test its own engine, hidden window and empty scene. A test fills the scene, takes a
// picture with Shoot and looks up pixels with AtWorld or Frame::At. The engine owns the render
// module, so the render pointer is valid only until TearDown resets the engine.
class Screenshots : public testing::Test {
protected:
    // The driver has to be chosen before a window is opened. The last argument of 0 keeps a value
    // already set in the environment, so another driver can be picked from outside.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    void SetUp() override {
        engine = std::make_unique<Engine>(Platform::EngineConfig{});
        render = &engine->AddModule(std::make_unique<RenderModule>());
        Platform::Render::InstallCanvasDrawing(*render);
        WindowOptions options;
        options.Width = kWidth;
        options.Height = kHeight;
        options.Hidden = true;
        options.Vsync = false;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test draws
        // without a context.
        ASSERT_TRUE(render->OpenWindow(options)) << "the offscreen video driver gave no GL 3.3 context";
    }
    void TearDown() override {
        // The engine goes first, while the scene's materials still exist. The screen and the text
        // measurer are static state that outlives it, so they are put back afterwards for the next
        // test.
        engine.reset();
        Platform::Screen::Reset();
        Platform::UI::TextMeasurer::Install(nullptr);
    }

    // Runs the engine, reads the picture back and also writes it as a PNG under the given name.
    // Each call needs its own name, or a later picture replaces an earlier one. The checks here
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    Frame Shoot(const char* name) {
        engine->RunFrames(2);
        Frame f;
        EXPECT_TRUE(render->ReadFrame(f.Rgba, f.Width, f.Height));
        const auto file = std::filesystem::current_path() / "screenshots" / (std::string(name) + ".png");
        EXPECT_TRUE(render->SaveScreenshot(file));
        return f;
    }

    // Projects a world point through the scene's camera and reads the pixel there. scene.Camera
    // must be set and must not have moved since the picture was taken. The pixel shows whatever is
    // nearest the camera at that spot, so a point inside a body reads its visible surface.
    [[nodiscard]] Color AtWorld(const Frame& f, const Vector3& world) const {
        const Vector3 p = scene.Camera->WorldToScreenPoint(world);
        return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    GameObject& AddOverlayText(const std::string& text, const Color& color) {
        GameObject& canvasObject = GameObject::Create("Canvas");
        canvasObject.AddComponent<Platform::UI::Canvas>();
        canvasObject.AddComponent<Platform::UI::CanvasScaler>();
        GameObject& label = GameObject::Create("Label", &canvasObject.GetTransform());
        auto& rect = label.AddComponent<Platform::UI::RectTransform>();
        // Both anchors lie on the top edge of the canvas and span its width, so a size delta of 0
        // in x means full width, while 300 in y is the height. With the pivot on the top edge, -40
        // moves the label down from there.
        rect.SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rect.SetPivot({0.5f, 1.f});
        rect.SetSizeDelta({0.f, 300.f});
        rect.SetAnchoredPosition({0.f, -40.f});
        auto& t = label.AddComponent<Platform::UI::Text>();
        t.SetText(text);
        t.SetFontSize(110);
        t.SetColor(color);
        t.SetAlignment(Platform::UI::TextAnchor::UpperCenter);
        // Lays the canvas out at once, so the label's rectangle is settled before a frame runs.
        Platform::UI::Canvas::UpdateCanvases();
        return label;
    }

    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;
    // Owns the materials the renderers point at, so it has to outlive the engine; TearDown resets
    // the engine while this member is still alive.
    Testing::FieldScene scene;
};

// These checks compare channels with each other rather than with fixed values, so they hold under
// varying light. The ground colour has green 0.22 above red and 0.475 above blue, and at half
// brightness 0.11 and 0.24 still pass.
bool Greenish(const Color& c) { return c.g > c.r + 0.05f && c.g > c.b + 0.1f; }
bool Blueish(const Color& c) { return c.b > c.r + 0.25f && c.b > c.g + 0.1f; }
// Compares neighbouring channels only. The stone colour is slightly blue, with 0.047 between green
// and blue, so it fails the default tolerance and the lit box is checked with 0.08.
bool Grey(const Color& c, float tolerance = 0.04f) {
    return std::abs(c.r - c.g) < tolerance && std::abs(c.g - c.b) < tolerance;
}
float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.f; }

TEST_F(Screenshots, LitFieldShowsItsColoursAndShadows) {
    scene.Build();
    const Frame f = Shoot("field");
    const Color ground = AtWorld(f, {0.f, 0.f, 3.f});
    // The figure stands at (2, 0, -1) and its capsule is centred 0.4 above that, so this point
    // lands on the body.
    const Color figure = AtWorld(f, {2.f, 0.4f, -1.f});
    const Color boxTop = AtWorld(f, {-2.f, 1.5f, 0.f});
    EXPECT_TRUE(Greenish(ground)) << ground;
    EXPECT_TRUE(Blueish(figure)) << figure;
    EXPECT_TRUE(Grey(boxTop, 0.08f)) << boxTop;
    // The box's lit top is brighter than its side turned away from the sun.
    const Color boxFront = AtWorld(f, {-2.f, 0.75f, -0.76f});
    // The front sample lies at z = -0.76, just outside the face at -0.75 that looks towards the
    // camera.
    EXPECT_GT(Brightness(boxTop), Brightness(boxFront) + 0.03f) << boxTop << " " << boxFront;
    // The box shades the ground beside it, on the side away from the sun.
    const Vector3 sun = Platform::Render::Light::Sun()->Direction();
    // Dropping the height leaves the direction along the ground in which the shadow falls, and
    // normalizing makes the distance below a true length.
    const Vector3 away = glm::normalize(Vector3(sun.x, 0.f, sun.z));
    // Multiplying by (1, 0, 1) puts the box centre on the ground at (-2, 0, 0). A step of 1.5
    // clears the box in every direction, as its corners are about 1.06 from the centre, yet stays
    // inside its shadow.
    const Color shaded = AtWorld(f, scene.Box->GetTransform().Position() * Vector3(1.f, 0.f, 1.f) + away * 1.5f);
    EXPECT_LT(Brightness(shaded), Brightness(ground) - 0.08f) << shaded << " vs " << ground;
    // Shade darkens the ground but must not take away its colour, which a purely black shadow
    // would.
    EXPECT_TRUE(Greenish(shaded)) << shaded;
    // The sky behind the field is the camera's background.
    const Color sky = f.At(kWidth / 2, kHeight - 2);
    EXPECT_NEAR(sky.b, 0.95f, 0.02f);
}

TEST_F(Screenshots, OverlayTextIsDrawnInItsColour) {
    scene.Build();
    AddOverlayText("Победа", {1.f, 0.1f, 0.1f, 1.f});
    const Frame f = Shoot("text");
    int red = 0;
    // Searches only the top 80 rows. The canvas is drawn at about a quarter scale, so the label
    // starts some 10 pixels down and its line of text fits well inside them.
    for (int y = kHeight - 80; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color c = f.At(x, y);
            if (c.r > 0.8f && c.g < 0.3f && c.b < 0.3f) ++red;
        }
    // Six Cyrillic letters at about 28 pixels: a good few hundred red pixels, not a block.
    EXPECT_GT(red, 300);
    // The strip has 270 × 80 = 21600 pixels, so a filled label would go far beyond this limit.
    EXPECT_LT(red, 8000);
}

TEST_F(Screenshots, GrayscaleEffectTurnsThePictureGrey) {
    scene.Build();
    auto& effect = scene.Camera->GetGameObject().AddComponent<Platform::Render::GrayscaleEffect>();
    Frame f = Shoot("grayscale");
    // These are the blue figure, the green ground and the stone box. The tolerance is below the
    // stone's own 0.027 between red and green, so even the box has to change to pass.
    for (const Vector3& p : {Vector3{2.f, 0.4f, -1.f}, Vector3{0.f, 0.f, 3.f}, Vector3{-2.f, 1.5f, 0.f}})
        EXPECT_TRUE(Grey(AtWorld(f, p), 0.015f)) << AtWorld(f, p);
    // The same scene turns blue again without the effect, which shows that the grey came from the
    // effect and not from the lighting.
    effect.SetEnabled(false);
    f = Shoot("grayscale_off");
    EXPECT_TRUE(Blueish(AtWorld(f, {2.f, 0.4f, -1.f})));
}

TEST_F(Screenshots, PowerupGlowsAndOwnMaterialStaysApart) {
    scene.Build();
    // Build makes the blue material last, so back() is the one the first figure uses, and both
    // figures share it until the next step.
    GameObject& second = Testing::AddFigure({0.f, 0.f, -2.f}, *scene.Materials.Owned.back());
    // AddFigure adds the capsule before the head, so child 0 is the body.
    auto* body = second.GetTransform().GetChild(0)->GetGameObject().GetComponent<Platform::Render::MeshRenderer>();
    // GetMaterial copies the shared material for this renderer. Writing to the shared one would
    // make both figures glow, and the comparison at the end would fail.
    body->GetMaterial().SetFloat(Platform::Render::Material::PowerupProperty, 1.f);
    const Frame f = Shoot("powerup");
    const Color glowing = AtWorld(f, {0.f, 0.4f, -2.f});
    const Color plain = AtWorld(f, {2.f, 0.4f, -1.f});
    EXPECT_TRUE(Blueish(plain)) << plain;
    EXPECT_GT(glowing.r, plain.r + 0.15f) << glowing << " vs " << plain;
}

TEST_F(Screenshots, ImagesDrawTheirSpritesAndFills) {
    // A 4 × 1 PNG, red on the left half and blue on the right, as content ships sprites.
    const auto root = std::filesystem::temp_directory_path() / ("ironvale_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sprites");
    const uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_NE(stbi_write_png((root / "sprites" / "halves.png").string().c_str(), 4, 1, 4, pixels, 16), 0);
    // The asset root is static, so the old one is remembered and put back at the end for later
    // tests.
    const auto previousRoot = Platform::AssetStore::Root();
    Platform::AssetStore::SetRoot(root);

    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Platform::UI::Canvas>();
    // Adds an image of 200 × 80 units centred y above the middle of the canvas. There is no
    // CanvasScaler here, so one unit is one pixel, and the positions sampled below count on that.
    auto addImage = [&](float y, const std::string& sprite, float fill) -> Platform::UI::Image& {
        GameObject& go = GameObject::Create("Image", &canvasObject.GetTransform());
        auto& rect = go.AddComponent<Platform::UI::RectTransform>();
        rect.SetSizeDelta({200.f, 80.f});
        rect.SetAnchoredPosition({0.f, y});
        auto& image = go.AddComponent<Platform::UI::Image>();
        image.SetSprite(sprite);
        // A full image keeps its default type; only a partial fill switches to Filled.
        if (fill < 1.f) {
            image.SetType(Platform::UI::ImageType::Filled);
            image.SetFillAmount(fill);
        }
        return image;
    };
    addImage(100.f, "sprites/halves", 1.f);   // the whole picture
    addImage(0.f, "sprites/halves", 0.5f);    // its left half only
    addImage(-100.f, "", 0.25f);              // no sprite: a white block a quarter wide
    scene.Camera = &Testing::AddGameplayCamera();
    Platform::UI::Canvas::UpdateCanvases();
    const Frame f = Shoot("images");
    const int cx = kWidth / 2, cy = kHeight / 2;
    auto red = [](const Color& c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
    auto blue = [](const Color& c) { return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f; };
    EXPECT_TRUE(red(f.At(cx - 75, cy + 100))) << f.At(cx - 75, cy + 100);
    EXPECT_TRUE(blue(f.At(cx + 75, cy + 100))) << f.At(cx + 75, cy + 100);
    EXPECT_TRUE(red(f.At(cx - 75, cy))) << f.At(cx - 75, cy);
    // Half of the 200 pixels ends at cx, so cx + 75 shows the camera's background, which has too
    // much red and green to count as blue.
    EXPECT_FALSE(blue(f.At(cx + 75, cy))) << "the unfilled half is not drawn";
    // A quarter of 200 pixels runs from cx - 100 to cx - 50. The sample at cx - 90 is inside the
    // white block, while the one at cx - 40 meets the background, whose brightness is 0.75.
    EXPECT_GT(Brightness(f.At(cx - 90, cy - 100)), 0.97f);
    EXPECT_LT(Brightness(f.At(cx - 40, cy - 100)), 0.9f);
    // The store is emptied before the root changes back, so sprites loaded from the temporary
    // directory do not stay in it.
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
}

TEST_F(Screenshots, SlicedImagesKeepTheirCornersAndStretchTheRest) {
    // 48 × 48: red corners, green edges, a blue middle, each border 16 pixels.
    const auto root = std::filesystem::temp_directory_path() / ("ironvale_sliced_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sprites");
    // Starting from 255 leaves every pixel opaque, as the loop writes only the three colour
    // channels.
    std::vector<uint8_t> pixels(48 * 48 * 4, 255);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Counts the directions in which the pixel lies in a border: (8, 8) gives 2 and is a
            // red corner, (24, 8) gives 1 and is a green edge, (24, 24) gives 0 and is the blue
            // middle.
            const int edges = (x < 16 || x >= 32 ? 1 : 0) + (y < 16 || y >= 32 ? 1 : 0);
            uint8_t* p = &pixels[static_cast<size_t>(y * 48 + x) * 4];
            p[0] = edges == 2 ? 255 : 0;
            p[1] = edges == 1 ? 255 : 0;
            p[2] = edges == 0 ? 255 : 0;
        }
    }
    ASSERT_NE(stbi_write_png((root / "sprites" / "plate.png").string().c_str(), 48, 48, 4, pixels.data(), 48 * 4), 0);
    const auto previousRoot = Platform::AssetStore::Root();
    Platform::AssetStore::SetRoot(root);

    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Platform::UI::Canvas>();
    struct Case {
        Vector2 Size;
        Platform::Vector4 Border;
    };
    // The first plate has room for both borders in each direction. The second is 20 units high,
    // less than the 32 that two borders need.
    const Case cases[] = {{{200.f, 80.f}, {16.f, 16.f, 16.f, 16.f}}, {{40.f, 20.f}, {16.f, 16.f, 16.f, 16.f}}};
    const float ys[] = {100.f, -100.f};
    for (int i = 0; i < 2; ++i) {
        GameObject& go = GameObject::Create("Plate", &canvasObject.GetTransform());
        auto& rect = go.AddComponent<Platform::UI::RectTransform>();
        rect.SetSizeDelta(cases[i].Size);
        rect.SetAnchoredPosition({0.f, ys[i]});
        auto& image = go.AddComponent<Platform::UI::Image>();
        image.SetSprite("sprites/plate");
        image.SetType(Platform::UI::ImageType::Sliced);
        image.SetSpriteBorder(cases[i].Border);
    }
    scene.Camera = &Testing::AddGameplayCamera();
    Platform::UI::Canvas::UpdateCanvases();
    const Frame f = Shoot("sliced");
    const int cx = kWidth / 2, cy = kHeight / 2;
    auto red = [](const Color& c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
    auto green = [](const Color& c) { return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f; };
    auto blue = [](const Color& c) { return c.b > 0.9f && c.r < 0.1f && c.g < 0.1f; };
    // The wide plate: corners 16 units whatever its size, the edges and the middle stretched.
    const int left = cx - 100, bottom = cy + 100 - 40;
    EXPECT_TRUE(red(f.At(left + 8, bottom + 8))) << f.At(left + 8, bottom + 8);
    // Stretching the whole picture would make the corner 200 × 16 / 48, about 67 pixels wide, so x
    // = 40 would be red. With slicing the corner ends at 16.
    EXPECT_TRUE(green(f.At(left + 40, bottom + 8))) << "a stretched picture would still be corner here";
    EXPECT_TRUE(green(f.At(left + 8, bottom + 40))) << f.At(left + 8, bottom + 40);
    EXPECT_TRUE(blue(f.At(cx, cy + 100))) << f.At(cx, cy + 100);
    // This is 8 pixels in from the right and top edges of the 200 × 80 plate, the middle of the
    // opposite corner.
    EXPECT_TRUE(red(f.At(left + 192, bottom + 72))) << f.At(left + 192, bottom + 72);
    // The small plate is narrower than two borders: the corners shrink to meet, no middle is left.
    EXPECT_TRUE(red(f.At(cx - 15, cy - 100 - 7))) << f.At(cx - 15, cy - 100 - 7);
    EXPECT_TRUE(red(f.At(cx + 15, cy - 100 + 7))) << f.At(cx + 15, cy - 100 + 7);
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
}

TEST(GlesShaders, EveryShaderCompilesAsGles3) {
    // This test does not use the fixture, so it chooses the driver itself.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    auto& render = engine.AddModule(std::make_unique<RenderModule>());
    WindowOptions options;
    options.Width = 64;
    options.Height = 64;
    options.Hidden = true;
    options.Gles = true;
    ASSERT_TRUE(render.OpenWindow(options)) << "no GLES 3.0 context from the offscreen driver";
    EXPECT_TRUE(render.GetWindow()->IsGles());
    // Compiling needs a current context, so the check comes after the window is open.
    const auto failures = Platform::Render::Shaders::CheckAll(true);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    // And a frame draws in it.
    Testing::FieldScene scene;
    scene.Build();
    engine.RunFrames(1);
    EXPECT_TRUE(render.FrameDrawn());
    Platform::Screen::Reset();
}

// The field drawn with a given number of samples per pixel, in a window of its own.
Frame FieldWithSamples(int32_t samples) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Declared outside the block so the pixels outlive the engine and its window, which are gone
    // before the screen state is reset and the next picture is made.
    Frame f;
    {
        Engine engine;
        auto& render = engine.AddModule(std::make_unique<RenderModule>());
        WindowOptions options;
        options.Width = kWidth;
        options.Height = kHeight;
        options.Hidden = true;
        options.Vsync = false;
        options.Samples = samples;
        EXPECT_TRUE(render.OpenWindow(options));
        Testing::FieldScene scene;
        scene.Build();
        engine.RunFrames(2);
        EXPECT_TRUE(render.ReadFrame(f.Rgba, f.Width, f.Height));
    }
    Platform::Screen::Reset();
    return f;
}

TEST(Multisampling, SmoothsOnlyTheEdgesAndOneSampleIsThePlainPicture) {
    // The plain picture is made twice to show that rendering repeats exactly; otherwise
    // differences from the smooth one could not be put down to the sample count.
    const Frame plain = FieldWithSamples(1);
    const Frame again = FieldWithSamples(1);
    const Frame smooth = FieldWithSamples(4);
    ASSERT_EQ(plain.Rgba.size(), smooth.Rgba.size());
    EXPECT_EQ(plain.Rgba, again.Rgba) << "one sample must give the same picture every time";
    // Edges blend (pixels change), faces keep their colour: only a thin share of the picture differs.
    size_t changed = 0;
    // Each step of 4 bytes is one pixel, and the range ends at i + 3, so alpha is not compared.
    for (size_t i = 0; i < plain.Rgba.size(); i += 4)
        if (!std::equal(plain.Rgba.begin() + static_cast<std::ptrdiff_t>(i), plain.Rgba.begin() + static_cast<std::ptrdiff_t>(i + 3),
                        smooth.Rgba.begin() + static_cast<std::ptrdiff_t>(i)))
            ++changed;
    const size_t pixels = plain.Rgba.size() / 4;
    EXPECT_GT(changed, 50u) << "no edge was smoothed";
    // The picture has 270 × 480 = 129600 pixels, so fewer than 12960 may change.
    EXPECT_LT(changed, pixels / 10) << "more than the edges changed";
    // Samples (135, 478) in the sky and (135, 160) on open ground, both away from outlines, where
    // extra samples must not shift the colour.
    for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight - 2}, std::pair{kWidth / 2, kHeight / 3}}) {
        const Color a = plain.At(x, y), b = smooth.At(x, y);
        EXPECT_NEAR(a.r, b.r, 0.01f) << x << "," << y;
        EXPECT_NEAR(a.g, b.g, 0.01f) << x << "," << y;
        EXPECT_NEAR(a.b, b.b, 0.01f) << x << "," << y;
    }
}

}  // namespace
