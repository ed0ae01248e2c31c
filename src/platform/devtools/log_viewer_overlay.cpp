#include "platform/devtools/log_viewer_overlay.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/format.h"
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

void DrawViewer(LogViewer& viewer) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(8.f, 8.f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x - 16.f, io.DisplaySize.y * 0.6f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.94f);
    bool open = true;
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
    const float top = std::max(slowest * 1.25f, 1000.f / 30.f);  // 60 frames a second sits mid-graph or lower
    const float target = corner.y + height - height * (1000.f / 60.f) / top;
    draw->AddLine(ImVec2(corner.x, target), ImVec2(corner.x + width, target), IM_COL32(120, 120, 140, 160));
    if (samples.size() > 1) {
        std::vector<ImVec2> points;
        points.reserve(samples.size());
        const float step = width / static_cast<float>(LogViewer::FrameHistory - 1);
        const float left = corner.x + width - step * static_cast<float>(samples.size() - 1);
        for (size_t i = 0; i < samples.size(); ++i)
            points.emplace_back(left + step * static_cast<float>(i),
                                corner.y + height - height * std::min(samples[i] / top, 1.f));
        draw->AddPolyline(points.data(), static_cast<int>(points.size()), IM_COL32(80, 230, 130, 255), 0, 1.5f);
    }
    ImGui::Dummy(ImVec2(width, height));

    ImGui::BeginChild("rows", ImVec2(0.f, 0.f), true, ImGuiWindowFlags_HorizontalScrollbar);
    const std::vector<LogRow> rows = viewer.VisibleRows();
    ImGuiListClipper clipper;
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
    auto* sdlWindow = static_cast<SDL_Window*>(window->NativeWindow());
    const bool ready = ImGui_ImplSDL2_InitForOpenGL(sdlWindow, window->NativeContext()) &&
                       ImGui_ImplOpenGL3_Init(window->IsGles() ? "#version 300 es" : "#version 330 core");
    if (!ready) {
        Log::Error("LogViewerOverlay: the interface back-ends could not start; no log viewer in this window");
        ImGui::DestroyContext();
        return nullptr;
    }
    overlay->_backendsReady = true;
    // Text sizes follow the window's pixel density (the drawable is larger on dense screens).
    const Vector2Int drawable = window->DrawableSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdlWindow, &ww, &wh);
    const float scale = ww > 0 ? std::max(1.f, static_cast<float>(drawable.x) / static_cast<float>(ww)) : 1.f;
    ImGui::GetStyle().ScaleAllSizes(scale);
    io.FontGlobalScale = scale;

    window->SetEventFilter([](const void* raw) {
        const auto& e = *static_cast<const SDL_Event*>(raw);
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
            if (LogViewer* viewer = LogViewer::Current()) viewer->IsShown() ? viewer->Hide() : viewer->Show();
            return true;
        }
        const LogViewer* viewer = LogViewer::Current();
        if (viewer == nullptr || !viewer->IsShown()) return false;
        ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(raw));
        const ImGuiIO& state = ImGui::GetIO();
        return (IsPointerEvent(e.type) && state.WantCaptureMouse) || (IsKeyEvent(e.type) && state.WantCaptureKeyboard);
    });
    render.SetOverlayDrawer([](Render::Window& target) {
        LogViewer* viewer = LogViewer::Current();
        if (viewer == nullptr || !viewer->IsShown()) return;
        const Vector2Int size = target.DrawableSize();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawViewer(*viewer);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    });
    return overlay;
}

LogViewerOverlay::~LogViewerOverlay() {
    _render.SetOverlayDrawer({});
    if (Render::Window* window = _render.GetWindow()) window->SetEventFilter({});
    if (!_backendsReady) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

}  // namespace Platform::DevTools
