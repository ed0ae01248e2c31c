/*
 * Drives the window and drawing side of the engine loop and writes frames out as PNG files.
 * RunWindowed turns elapsed clock time into engine steps and marks which step may draw; Render
 * then works out visibility, draws, presents, runs the overlay and swaps. Window and renderer are
 * made together by OpenWindow, and without them Render stops after the visibility pass.
 * Screenshots go through ReadFrame to the renderer's pixels, then through WritePng, which reports
 * each failure by a log line and false.
 */
#include "platform/render/render_module.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/visibility.h"

namespace Platform::Render {

// One pointer per thread: a module is found only from the thread that constructed it.
thread_local RenderModule* RenderModule::s_current = nullptr;

RenderModule::RenderModule() { s_current = this; }

RenderModule::~RenderModule() {
    _renderer.reset();
    _window.reset();
    // A module made later on this thread has already taken the pointer, and destroying the older
    // one must not clear it.
    if (s_current == this) s_current = nullptr;
}

RenderModule* RenderModule::Current() { return s_current; }

bool RenderModule::OpenWindow(const WindowOptions& options) {
    // A second call keeps the open window and ignores the new options.
    if (_window) return true;
    _window = Window::Open(options);
    if (!_window) return false;
    _renderer = std::make_unique<GlRenderer>(options.Gles, options.Samples);
    // Both exist or neither does: a renderer that is not ready takes the window down with it, so
    // OpenWindow can be tried again.
    if (!_renderer->Ready()) {
        _renderer.reset();
        _window.reset();
        return false;
    }
    // The painter may have been set before there was a renderer, so it is handed over here.
    _renderer->SetCanvasPainter(_painter);
    return true;
}

void RenderModule::SetCanvasPainter(std::shared_ptr<CanvasPainter> painter) {
    _painter = std::move(painter);
    if (_renderer) _renderer->SetCanvasPainter(_painter);
}

void RenderModule::PollEvents() {
    if (_window) _window->PumpEvents();
}

void RenderModule::Render() {
    UpdateVisibility();
    // Cleared before the early return, so a skipped or headless frame never reports the previous
    // one as drawn.
    _drawn = false;
    if (!_window || !_renderer || !_draw) return;
    _renderer->RenderFrame(Screen::Width(), Screen::Height(), Time::Time());
    // The frame is rendered at the Screen size and presented at the window's drawable size; the
    // two may differ.
    const Vector2Int drawable = _window->DrawableSize();
    _renderer->Present(drawable.x, drawable.y);
    if (_overlay) _overlay(*_window);
    _window->SwapBuffers();
    _drawn = true;
}

FrameStats RenderModule::Stats() const { return _renderer ? _renderer->Stats() : FrameStats{}; }

bool RenderModule::ReadFrame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
    return _renderer && _renderer->ReadPixels(rgba, width, height);
}

bool RenderModule::SaveScreenshot(const std::filesystem::path& file) {
    std::vector<uint8_t> rgba;
    int32_t w = 0, h = 0;
    if (!ReadFrame(rgba, w, h)) {
        Log::Error(Format("Screenshot: no frame has been drawn, |{0}| not written", file.string()));
        return false;
    }
    if (!WritePng(file, rgba, w, h)) return false;
    Log::Info(Format("Screenshot: |{0}| ({1}x{2})", file.string(), w, h));
    return true;
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int32_t w, int32_t h) {
    // Widening to size_t before multiplying keeps large sizes from overflowing 32 bits. A 2x3
    // picture must bring exactly 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        Log::Error(Format("PNG: |{0}|: {1}x{2} pixels do not match {3} bytes", file.string(), w, h, rgba.size()));
        return false;
    }
    std::error_code ec;
    // The result in `ec` is not looked at: if the folder is still missing, fopen fails below and
    // logs the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Encoded in memory and written by us, so that a full disk or a failing close is noticed.
    std::vector<uint8_t> png;
    // The encoder may hand over its output in several pieces, so each is added at the end. The
    // lambda captures nothing because it has to convert to a plain function pointer; the vector
    // arrives through `context`.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) == 0 || png.empty()) {
        Log::Error(Format("PNG: |{0}| could not be encoded", file.string()));
        return false;
    }
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (out == nullptr) {
        Log::Error(Format("PNG: |{0}| could not be written ({1})", file.string(), std::strerror(errno)));
        return false;
    }
    // Flushing here brings out write errors that would otherwise stay hidden in the stream's
    // buffer.
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
    // Saved now because fclose may overwrite errno.
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        Log::Error(Format("PNG: |{0}| could not be written ({1})", file.string(),
                          std::strerror(written ? errno : writeError)));
        // A cut-off picture is worse than none; devices and pipes are left alone.
        if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
        return false;
    }
    return true;
}

int RunWindowed(Engine& engine, RenderModule& render) {
    using Clock = std::chrono::steady_clock;
    const double frame = engine.Config().FrameDelta;
    // At least 1, since with 0 no frame would ever become due and the engine would never step.
    const int maxFrames = std::max(engine.Config().MaxFramesPerTick, 1);
    // `next` is the clock time, in seconds, at which the next frame is due.
    double next = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    while (!engine.QuitRequested()) {
        Window* window = render.GetWindow();
        if (Application::IsPaused()) {
            // No frames and no game time while away; events still come in to wake us.
            if (window != nullptr) window->WaitEvents(100);
            else std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Restarting the schedule keeps the time spent paused from being counted as frames to
            // catch up.
            next = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
            continue;
        }
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        // Counts the frames whose time has come. With frame 0.02, next 10.00 and now 10.05, the
        // times 10.00, 10.02 and 10.04 have passed, so three are due if maxFrames allows it.
        int due = 0;
        while (now >= next + frame * due && due < maxFrames) ++due;
        if (due == 0) {
            if (window != nullptr) window->PumpEvents();
            // Sleeps until the next frame is due, but for no more than one frame's length.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(next - now, frame)));
            continue;
        }
        for (int i = 0; i < due && !engine.QuitRequested(); ++i) {
            render.SetDrawThisFrame(i == due - 1);
            engine.Step();
        }
        // A quit in the middle of the batch can leave drawing switched off, so it is restored
        // here.
        render.SetDrawThisFrame(true);
        // Advancing by whole frames instead of jumping to `now` keeps the remainder: in the
        // example above next becomes 10.06, so rounding does not slow the game down.
        next += frame * due;
        // Fell far behind (a stall, a debugger): drop the backlog rather than racing to catch up.
        if (now - next > frame * maxFrames) next = now;
    }
    return engine.ExitCode();
}

}  // namespace Platform::Render
