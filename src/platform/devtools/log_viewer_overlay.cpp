/*
 * Connects the log viewer to the window and draws it with Dear ImGui. Install creates the ImGui
 * context and its OpenGL back-end, then sets two callbacks: an event filter that toggles the
 * viewer on F11 and passes input to ImGui through Feed, and a drawer that runs one ImGui frame
 * around DrawViewer. Both look up LogViewer::Current() on each call and, apart from F11, do
 * nothing while it is missing or hidden. The callbacks depend on the ImGui context, so the
 * destructor unhooks them before destroying it.
 */
#include "platform/devtools/log_viewer_overlay.h"

#include <SDL.h>
#include "platform/render/gl_api.h"
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/sdl_library.h"
#include "platform/core/time.h"
#include "platform/devtools/log_viewer.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"

namespace Platform::DevTools {

namespace {

const ImVec4 kLevelColors[] = {{0.85f, 0.87f, 0.9f, 1.f}, {1.f, 0.8f, 0.3f, 1.f}, {1.f, 0.4f, 0.4f, 1.f}};
constexpr const char* kLevelMarks[] = {"I", "W", "E"};

bool IsPointerEvent(uint32_t type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

bool IsKeyEvent(uint32_t type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

// The interface library's view of the window, fed from the window's events: the program opens SDL
// only through its table (platform/core/sdl_library.h), so the library's own SDL back-end, which
// links SDL, is not used.
void MapKeys(ImGuiIO& io) {
    const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},          {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},              {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},              {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},              {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // Feed fills KeysDown by SDL scancode; KeyMap tells ImGui which slot holds each key it acts
    // on, here those for moving, editing and shortcuts.
    for (const auto& [key, code] : keys) io.KeyMap[key] = code;
}

void Feed(const SDL_Event& e) {
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button >= 1 && e.button.button <= 3) {
                // SDL numbers the buttons left 1, middle 2, right 3, while ImGui has left 0, right
                // 1, middle 2, so 3 becomes 1. Slot 0 is padding that the range check keeps from
                // being read.
                static constexpr int kButton[] = {0, 0, 2, 1};
                io.MouseDown[kButton[e.button.button]] = e.type == SDL_MOUSEBUTTONDOWN;
                io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(e.wheel.y);
            io.MouseWheelH += static_cast<float>(e.wheel.x);
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = e.key.keysym.scancode;
            // The scancode is used as an index, so one beyond the array is dropped; the modifiers
            // below are still updated.
            if (code >= 0 && code < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[code] = e.type == SDL_KEYDOWN;
            const uint16_t mod = e.key.keysym.mod;
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
            break;
        }
        default: break;
    }
}

void SetClipboard(void* /*user*/, const char* text) {
    if (const Sdl::Library* sdl = Sdl::Get()) sdl->SetClipboardText(text);
}

void DrawViewer(LogViewer& viewer) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8.f, 8.f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16.f, io.DisplaySize.y * 0.6f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.94f);
    bool open = true;
    // Begin returns false when the window is folded or wholly clipped, yet End must still be
    // called. The close button clears open, which is handled after End on both paths.
    if (!ImGui::Begin("Log", &open)) {
        ImGui::End();
        if (!open) viewer.Hide();
        return;
    }
    LogFilter& filter = viewer.Filter;
    const auto counts = viewer.LevelCounts();
    ImGui::Checkbox(Format("Info {0}", counts[0]).c_str(), &filter.ShowInfo);
    ImGui::SameLine();
    ImGui::Checkbox(Format("Warnings {0}", counts[1]).c_str(), &filter.ShowWarnings);
    ImGui::SameLine();
    ImGui::Checkbox(Format("Errors {0}", counts[2]).c_str(), &filter.ShowErrors);
    ImGui::SameLine();
    ImGui::Checkbox("Collapse", &filter.Collapse);

    char text[256] = {};
    // string::copy writes no terminator; the zeroed buffer and the one byte held back provide it.
    // A filter longer than 255 bytes is shown cut, and Filter.Text changes only when the user
    // edits.
    filter.Text.copy(text, sizeof(text) - 1);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
    if (ImGui::InputTextWithHint("##filter", "filter", text, sizeof(text))) filter.Text = text;
    ImGui::SameLine();
    if (ImGui::Button("Copy")) ImGui::SetClipboardText(viewer.CopyText().c_str());
    ImGui::SameLine();
    if (ImGui::Button("Clear")) Log::ClearRecent();

    // The frame times, with the slowest of the window as the scale.
    const auto& times = viewer.FrameTimes();
    std::vector<float> samples(times.begin(), times.end());
    const float slowest = samples.empty() ? 0.f : *std::max_element(samples.begin(), samples.end());
    const float latest = samples.empty() ? 0.f : samples.back();
    ImGui::Text("Frame time: %.1f ms now, %.1f ms the slowest of the last %d frames", latest, slowest,
                static_cast<int>(samples.size()));
    // The graph: one point per frame, the newest on the right; the line marks 60 frames a second.
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = 70.f * ImGui::GetIO().FontGlobalScale;
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + height), IM_COL32(12, 18, 30, 255));
    // The scale does not drop below 33.3 ms, so a run of fast frames is not blown up. With a
    // slowest frame of 20 ms the top is 33.3 and the 16.7 ms line sits at half height; with 40 ms
    // the top is 50 and the line is a third of the way up.
    const float top = std::max(slowest * 1.25f, 1000.f / 30.f);  // 60 frames a second sits mid-graph or lower
    const float target = corner.y + height - height * (1000.f / 60.f) / top;
    draw->AddLine(ImVec2(corner.x, target), ImVec2(corner.x + width, target), IM_COL32(120, 120, 140, 160));
    if (samples.size() > 1) {
        std::vector<ImVec2> points;
        points.reserve(samples.size());
        // The spacing is fixed for a full history of 240 samples, that is 239 gaps. With 120
        // samples the curve covers the right-hand 119 gaps, and it grows to the left as more
        // arrive.
        const float step = width / static_cast<float>(LogViewer::FrameHistory - 1);
        const float left = corner.x + width - step * static_cast<float>(samples.size() - 1);
        for (size_t i = 0; i < samples.size(); ++i)
            points.emplace_back(left + step * static_cast<float>(i),
                                corner.y + height - height * std::min(samples[i] / top, 1.f));
        draw->AddPolyline(points.data(), static_cast<int>(points.size()), IM_COL32(80, 230, 130, 255), 0, 1.5f);
    }
    // Draw list calls do not move the layout cursor, so this reserves the graph's area and keeps
    // the list below it.
    ImGui::Dummy(ImVec2(width, height));

    ImGui::BeginChild("rows", ImVec2(0.f, 0.f), true, ImGuiWindowFlags_HorizontalScrollbar);
    const std::vector<LogRow> rows = viewer.VisibleRows();
    ImGuiListClipper clipper;
    // The clipper yields only the range of rows in view, so a long log costs little text drawing.
    // It assumes rows of equal height.
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const LogRow& row = rows[static_cast<size_t>(i)];
            const auto level = static_cast<size_t>(row.Level);
            ImGui::PushStyleColor(ImGuiCol_Text, kLevelColors[level]);
            if (row.Count > 1) ImGui::Text("%s %s  (x%d)", kLevelMarks[level], row.Text.c_str(), row.Count);
            else ImGui::Text("%s %s", kLevelMarks[level], row.Text.c_str());
            ImGui::PopStyleColor();
        }
    }
    // Follows new lines while the list is scrolled to the end.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.f);
    ImGui::EndChild();
    ImGui::End();
    if (!open) viewer.Hide();
}

}  // namespace

std::unique_ptr<LogViewerOverlay> LogViewerOverlay::Install(Render::RenderModule& render) {
    Render::Window* window = render.GetWindow();
    if (window == nullptr) return nullptr;
    std::unique_ptr<LogViewerOverlay> overlay(new LogViewerOverlay(render));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the program
    ImGui::StyleColorsDark();
    io.BackendPlatformName = "ironvale window";
    io.SetClipboardTextFn = SetClipboard;
    MapKeys(io);
    // The shader version line must fit the context: GLSL ES 3.00 for GLES, GLSL 3.30 core for
    // desktop.
    if (!ImGui_ImplOpenGL3_Init(window->IsGles() ? "#version 300 es" : "#version 330 core")) {
        Log::Error("LogViewerOverlay: the interface library could not start its drawing; no log viewer in this window");
        // The overlay dies on this return with _backendsReady still false, so its destructor
        // leaves ImGui alone and the context must be destroyed here.
        ImGui::DestroyContext();
        return nullptr;
    }
    overlay->_backendsReady = true;

    window->SetEventFilter([](const void* raw) {
        const auto& e = *static_cast<const SDL_Event*>(raw);
        // Holding F11 sends repeats, which would make the viewer flicker, so only the first press
        // toggles. That press counts as handled even with no viewer awake.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
            if (LogViewer* viewer = LogViewer::Current()) viewer->IsShown() ? viewer->Hide() : viewer->Show();
            return true;
        }
        const LogViewer* viewer = LogViewer::Current();
        if (viewer == nullptr || !viewer->IsShown()) return false;
        // ImGui gets the event before the decision, since it needs pointer moves outside its
        // windows too. Its capture flags are worked out in NewFrame, so they reflect the last
        // drawn frame.
        Feed(e);
        const ImGuiIO& state = ImGui::GetIO();
        return (IsPointerEvent(e.type) && state.WantCaptureMouse) || (IsKeyEvent(e.type) && state.WantCaptureKeyboard);
    });
    render.SetOverlayDrawer([](Render::Window& target) {
        LogViewer* viewer = LogViewer::Current();
        if (viewer == nullptr || !viewer->IsShown()) return;
        const Vector2Int size = target.DrawableSize();
        int ww = 0, wh = 0;
        if (const Sdl::Library* sdl = Sdl::Get()) sdl->GetWindowSize(static_cast<SDL_Window*>(target.NativeWindow()), &ww, &wh);
        // ImGui lays out in window units, as SDL reports the mouse, and scales when drawing: a
        // window 800 wide with 1600 pixels gives a scale of 2. Without a window size the drawable
        // size stands in and the scale is 1.
        if (ww <= 0 || wh <= 0) {
            ww = size.x;
            wh = size.y;
        }
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(ww), static_cast<float>(wh));
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(size.x) / static_cast<float>(ww), static_cast<float>(size.y) / static_cast<float>(wh));
        const float delta = Time::UnscaledDeltaTime();
        // ImGui needs a positive time step, so a zero delta counts as one frame at 60 a second.
        io.DeltaTime = delta > 0.f ? delta : 1.f / 60.f;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        DrawViewer(*viewer);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    });
    return overlay;
}

LogViewerOverlay::~LogViewerOverlay() {
    // The hooks go first, as both callbacks use the context destroyed below. The back-end shutdown
    // needs that context too, so it comes before DestroyContext.
    _render.SetOverlayDrawer({});
    if (Render::Window* window = _render.GetWindow()) window->SetEventFilter({});
    if (!_backendsReady) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

}  // namespace Platform::DevTools
