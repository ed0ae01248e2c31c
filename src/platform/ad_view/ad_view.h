#pragma once
// The full-screen views of the stand-in ad network, drawn by our renderer over everything the
// game draws: the interstitial (a countdown, then a close control), the rewarded ad (a close
// control from the start; the reward only when it has played to its end) and the mediation
// debugger (the ad units and their states). Sizes follow the screen width, as a phone's views do.

#include <cstdint>
#include <memory>

#include "platform/core/engine.h"
#include "platform/math.h"
#include "platform/render/draw_list_2d.h"

namespace Platform::Render {
class RenderModule;
}

namespace Platform::Sdk {

// Where the close control of the shown ad sits, in screen pixels (bottom-left origin).
struct AdViewLayout {
    Vector2 CloseCenter{0.f};
    float CloseRadius = 0.f;
};
[[nodiscard]] AdViewLayout LayoutFor(int32_t width, int32_t height);

// A tap (a finger down or the left button) on the close control closes the shown ad once it
// may be closed; a tap elsewhere is a click on the ad. Any tap closes the debugger. Escape
// closes whatever may be closed.
void HandleAdViewInput();

// Appends the view on screen, if any, to `out` (screen pixels, bottom-left origin).
void PaintAdView(Render::DrawList2D& out, int32_t width, int32_t height);

// Makes `render` draw the views over its interface canvases (keeps the painter already set).
void InstallAdViewDrawing(Render::RenderModule& render);

// Lets the view on screen take the fingers while it covers the game. Add it after the input
// module and before the ad network's SdkModule, so a tap acts in the frame it lands.
class AdViewInput final : public EngineModule {
public:
    void PollEvents() override;
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }
};

}  // namespace Platform::Sdk
