// The window's side of the platform: system events become input, pauses and quits, all through
// the offscreen video driver. Events are pushed into SDL's queue as the system would.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"

namespace {

using Platform::Application;
using Platform::Engine;
using Platform::Vector2;
using namespace Platform::Render;
using Platform::Input::InputModule;

class WindowEvents : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        render = &engine.AddModule(std::make_unique<RenderModule>());
        WindowOptions options;
        options.Width = 200;
        options.Height = 400;
        options.Hidden = true;
        options.Vsync = false;
        ASSERT_TRUE(render->OpenWindow(options));
        input = &engine.AddModule(std::make_unique<InputModule>(render->GetWindow()->CreateInputBackend()));
        input->SimulateMouseWithTouches = false;
    }
    void TearDown() override {
        Application::SetPaused(false);
        Platform::Screen::Reset();
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }

    Engine engine;
    RenderModule* render = nullptr;
    InputModule* input = nullptr;
};

TEST_F(WindowEvents, MouseAndFingersArriveInScreenPixelsFromTheBottom) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 50;
    down.button.y = 100;  // from the top of the window
    Push(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    Push(finger);
    SDL_Event copy = down;  // SDL's mouse copy of a touch is not a second pointer
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_RIGHT;
    Push(copy);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    engine.Step();

    EXPECT_TRUE(input->GetMouseButtonDown(Platform::Input::MouseButton::Left));
    EXPECT_FALSE(input->GetMouseButtonDown(Platform::Input::MouseButton::Right));
    EXPECT_EQ(input->MousePosition(), Vector2(50.f, 300.f));
    ASSERT_EQ(input->TouchCount(), 1u);
    EXPECT_EQ(input->GetTouch(0).FingerId, 0);  // small ids, whatever the system's are
    EXPECT_EQ(input->GetTouch(0).Position, Vector2(50.f, 100.f));
    EXPECT_TRUE(input->GetKeyDown(Platform::Input::KeyCode::Escape));

    SDL_Event up = finger;
    up.type = SDL_FINGERUP;
    Push(up);
    engine.Step();
    SDL_Event again = finger;
    again.tfinger.fingerId = 5;
    Push(again);
    engine.Step();
    engine.Step();
    ASSERT_EQ(input->TouchCount(), 1u);
    EXPECT_EQ(input->GetTouch(0).FingerId, 0);  // the freed id is taken again
}

TEST_F(WindowEvents, MinimisingPausesAndNoFrameRunsWhilePaused) {
    int changes = 0;
    auto sub = Application::PauseChanged().Subscribe([&](bool) { ++changes; });
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(minimise);
    engine.Step();
    EXPECT_TRUE(Application::IsPaused());
    const uint64_t frames = engine.FrameCount();
    // Closing the window while away still ends the loop, and no game time has passed.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(RunWindowed(engine, *render), 0);
    EXPECT_EQ(engine.FrameCount(), frames);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(changes, 1);
    Application::PauseChanged().Unsubscribe(sub);
}

// Asks the engine to stop after a number of frames.
class StopAfter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(StopAfter, Platform::Component)
    int Frames = 3;
    void Update() override {
        if (--Frames == 0) Engine::Current().RequestQuit(0);
    }
};

TEST_F(WindowEvents, TheLoopRunsFramesAndDrawsUntilAskedToQuit) {
    Platform::GameObject::Create("Stopper").AddComponent<StopAfter>();
    EXPECT_EQ(RunWindowed(engine, *render), 0);
    EXPECT_EQ(engine.FrameCount(), 3u);
    EXPECT_TRUE(render->FrameDrawn() || render->Stats().Cameras == 0);
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(render->ReadFrame(rgba, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 400);
}

}  // namespace
