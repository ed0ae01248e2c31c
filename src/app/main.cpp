// ironvale: the game (play), headless runs (sim), and developer commands.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/check_content.h"
#include "app/command_line.h"
#include "app/item_icons.h"
#include "app/level_sim.h"
#include "app/project_setup.h"
#include "customizer/dead_body.h"
#include "platform/animation/animator.h"
#include "framework/localization_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/ad_view/ad_view.h"
#include "platform/audio/audio_module.h"
#include "platform/core/data_directory.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/render_module.h"
#include "platform/render/texture.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/network_reachability.h"
#include "platform/sdk/sdk_module.h"
#include "core/level_core.h"
#include "platform/devtools/log_viewer.h"
#include "platform/devtools/log_viewer_overlay.h"
#include "platform/ui/canvas_painter.h"
#include "platform/ui/event_system.h"
#include "services/ads_system.h"
#include "solver/level_layout.h"
#include "solver/solve_command.h"
#include "tools/gd_panel.h"

namespace {

// The signal that asked us to stop (0: none yet).
volatile std::sig_atomic_t g_interrupted = 0;

// The first Ctrl+C or termination asks for an orderly quit; a second one ends the process at once.
void OnSignal(int signal) {
    g_interrupted = signal;
    std::signal(signal, SIG_DFL);
}

// Turns Ctrl+C and termination into an orderly quit at the start of the next frame, with the
// shell's exit code for the signal (130 for SIGINT, 143 for SIGTERM).
class SignalQuit final : public Platform::EngineModule {
public:
    [[nodiscard]] bool RunsWhileCovered() const override { return true; }
    void PollEvents() override {
        if (g_interrupted != 0) Platform::Engine::Current().RequestQuit(128 + g_interrupted);
    }
};

// Opens the designer panel and/or the log viewer once they have started (they start closed).
class OpenToolsAtStart final : public Platform::EngineModule {
public:
    OpenToolsAtStart(bool panel, bool levels, bool log) : _panel(panel), _levels(levels), _log(log) {}
    void Update(float, float) override {
        if (_panel) {
            auto* panel = Platform::Object::FindObjectOfType<GDPanel::GdPanel>();
            // Over the level, a frame after it has started (the panel hides itself as it starts).
            const bool levelUp = Ironvale::LevelCore::Instance() != nullptr;
            if (panel != nullptr && panel->IsActiveAndEnabled() && levelUp && _panelFrames++ > 0) {
                panel->Show();
                if (_levels) panel->ShowLevels();
                _panel = false;
            }
        }
        if (_log) {
            if (auto* viewer = Platform::DevTools::LogViewer::Current()) {
                viewer->Show();
                _log = false;
            }
        }
    }

private:
    bool _panel, _levels, _log;
    int32_t _panelFrames = 0;
};

// A developer's look at an ad view: as soon as the network can show the asked kind, it is shown
// over the level (the interstitial straight from the provider, around the cooldown).
class AdPreview final : public Platform::EngineModule {
public:
    explicit AdPreview(std::string kind) : _kind(std::move(kind)) {}
    void Update(float, float) override {
        if (_done) return;
        if (_kind == "debugger") {
            if (Platform::Sdk::AdNetwork::IsInitialized()) Platform::Sdk::AdNetwork::ShowMediationDebugger();
            _done = Platform::Sdk::AdNetwork::IsInitialized();
            return;
        }
        auto* ads = Services::Monetization::AdsSystem::Instance();
        Services::Monetization::IAdsProvider* provider = ads != nullptr ? ads->CurrentProvider() : nullptr;
        if (provider == nullptr) return;
        if (_kind == "rewarded" && provider->IsRewardedReady()) {
            ads->ShowRewarded(nullptr, nullptr, "developer_preview");
            _done = true;
        } else if (_kind == "interstitial" && provider->IsInterstitialReady()) {
            provider->ShowInterstitial(nullptr, nullptr);
            _done = true;
        }
    }

private:
    std::string _kind;
    bool _done = false;
};

// Exit code 2 with one line: the run was asked for something it cannot do.
int Refuse(const std::string& message) {
    std::cerr << "ironvale: " << message << '\n';
    return 2;
}

// Exit code 1 with one line: something the run made could not be kept.
int Fail(const std::string& message) {
    std::cerr << "ironvale: " << message << '\n';
    return 1;
}

// Why `directory` cannot hold stored settings and logs (created if missing); empty when it can.
std::string UnusableDataDirectory(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (!std::filesystem::is_directory(directory, ec)) return "is not a folder and cannot be made one";
    const std::filesystem::path probe = directory / ".ironvale-write-check";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << 'x';
        out.close();
        if (!out) {
            std::filesystem::remove(probe, ec);
            return "cannot be written to";
        }
    }
    std::filesystem::remove(probe, ec);
    return {};
}

// Ends the trace's last line on disk; false when any of it was lost.
bool CloseTrace(std::ofstream& file, std::ostream* trace) {
    if (trace == nullptr) return true;
    if (trace != &file) return static_cast<bool>(trace->flush());
    file.flush();
    const bool written = static_cast<bool>(file);
    file.close();
    return written && static_cast<bool>(file);
}

int Run(const Ironvale::App::CommandLine& line) {
    const bool levelSim = line.Command == Ironvale::App::Mode::Sim && (line.Level.has_value() || line.Session);

    // A script that cannot be read stops the run before anything boots.
    Ironvale::App::SimScript script;
    if (line.Script) {
        std::string error;
        auto loaded = Ironvale::App::LoadSimScript(*line.Script, error);
        if (!loaded) return Refuse("script " + line.Script->string() + ": " + error);
        script = std::move(*loaded);
    }
    // Writing the trace over the script would lose the script.
    if (line.Trace && *line.Trace != "-" && line.Script) {
        std::error_code ec;
        if (std::filesystem::equivalent(*line.Trace, *line.Script, ec))
            return Refuse("--trace " + *line.Trace + " is the script itself; write the trace to another file");
    }
    const auto assets = Platform::AssetStore::ResolveRoot(line.Assets);
    if (const std::string why = Ironvale::App::NotAnAssetsFolder(assets); !why.empty()) return Refuse(why);

    // A headless run stores what it stores without waiting for the disk.
    if (line.Command == Ironvale::App::Mode::Sim) Platform::SetSyncedWrites(false);
    // An explicit data directory must be usable; only the default one falls back to memory.
    const auto dataDir = Platform::ResolveDataDirectory(line.DataDir);
    const std::string dataProblem = UnusableDataDirectory(dataDir);
    if (!dataProblem.empty() && line.DataDir)
        return Refuse("--data-dir " + dataDir.string() + " " + dataProblem);
    Platform::Log::SetTerminalLevel(line.Verbose ? Platform::LogLevel::Info : Platform::LogLevel::Warning);
    Platform::SetDataDirectory(dataDir);
    if (dataProblem.empty()) {
        const auto logFile = dataDir / "logs" / "ironvale.log";
        if (Platform::Log::OpenFile(logFile)) std::cerr << "ironvale: log " << logFile.string() << '\n';
        Platform::Prefs::Open(dataDir);
    } else {
        Platform::Log::Warning("ironvale: the data directory " + dataDir.string() + " " + dataProblem +
                               "; stored settings and analytics events last only until the game closes, and no log "
                               "file is kept");
        Platform::Prefs::OpenInMemory();
    }
    // The analytics service is set up outside the game: its store opens here, counting this launch,
    // and closes after the engine (whose quit may still report) is gone. Without a usable data
    // directory its events stay in memory (bounded), as the warning above says.
    if (dataProblem.empty()) Platform::Sdk::Analytics::Start(dataDir);
    struct AnalyticsStop {
        ~AnalyticsStop() { Platform::Sdk::Analytics::Stop(); }
    } analyticsStop;
    // Headless runs are a function of their inputs: the network is always there for them.
    if (line.Command == Ironvale::App::Mode::Sim) Platform::Sdk::NetworkReachability::SetOverride(true);

    Platform::AssetStore::SetRoot(assets);
    const Platform::ProjectSettings* loaded = nullptr;
    {
        Platform::LogCapture once;  // in the log file; the terminal gets the one line below
        loaded = &Platform::ProjectSettings::Load(assets);
    }
    const Platform::ProjectSettings& settings = *loaded;
    if (!Platform::ProjectSettings::LoadProblems().empty())
        return Refuse(Platform::ProjectSettings::LoadProblems().front().ToString());
    Ironvale::App::ApplyProjectSettings(settings);

    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (line.Trace) {
        if (*line.Trace == "-") {
            trace = &std::cout;
        } else {
            traceFile.open(*line.Trace, std::ios::binary | std::ios::trunc);
            if (!traceFile) return Refuse("trace " + *line.Trace + " cannot be written");
            trace = &traceFile;
        }
    }

    Keystack::Systems::Localization::LocalizationManager::SetPseudoLocale(line.PseudoLocale);
    // The solver's look at the level list: the names, nothing played.
    if (line.Describe && !line.Level) {
        std::string names = "{\"levels\": [";
        for (const std::string& name : Ironvale::App::LevelNames()) names += (names.back() == '[' ? "\"" : ", \"") + name + "\"";
        std::ofstream out(*line.Describe, std::ios::binary | std::ios::trunc);
        out << names << "]}\n";
        return out ? 0 : Refuse("describe " + line.Describe->string() + " cannot be written");
    }

    Platform::EngineConfig config;
    // A screenshot is a picture of frame N: its real time is simulated too, so real-time waits
    // (the shop's roulette, a script's "after") land on the same frame however slowly it renders.
    config.Headless = line.Command == Ironvale::App::Mode::Sim || line.Screenshot.has_value();
    config.Seed = line.Seed;
    config.FrameDelta = settings.frameDelta;
    config.FixedDelta = settings.fixedDelta;
    Platform::Engine engine(config);
    const bool windowed = line.Command == Ironvale::App::Mode::Play;
    // Dead bodies' pieces and animated poses are only a look: a run without a window leaves them out.
    Ironvale::DeadBody::SetPiecesShown(windowed);
    Platform::Animation::Animator::SetPosesWritten(windowed);
    // Pictures are decoded when first drawn: a run without a window draws none of them.
    Platform::Render::Texture::SetDecodeOnFirstUse(!windowed);
    // First among the modules, so window events are read before input; headless it still tells
    // renderers when the cameras see them.
    auto& render = engine.AddModule(std::make_unique<Platform::Render::RenderModule>());
    engine.AddModule(std::make_unique<SignalQuit>());
    // Headless runs are silent by design; a window plays through the device, or says why not.
    engine.AddModule(std::make_unique<Platform::Audio::AudioModule>(windowed ? Platform::Audio::BackendChoice::Automatic
                                                                             : Platform::Audio::BackendChoice::Silent));
    std::unique_ptr<Ironvale::App::LevelSim> sim;
    // Gone before the engine and its window.
    std::unique_ptr<Platform::DevTools::LogViewerOverlay> logOverlay;
    if (windowed) {
        // Before any window: a wrong level name or a missing display is said at once.
        if (line.Level) {
            const auto names = Ironvale::App::LevelNames();
            if (std::find(names.begin(), names.end(), *line.Level) == names.end()) {
                std::string known;
                for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
                return Refuse("unknown level '" + *line.Level + "' (the level list has: " +
                              (known.empty() ? std::string("none") : known) + ")");
            }
        }
        if (!line.Screenshot) {
            const std::string noDisplay = Ironvale::App::NoDisplayReason([](const char* name) -> const char* { return std::getenv(name); });
            if (!noDisplay.empty()) return Refuse(noDisplay);
        }
        Platform::Render::InstallCanvasDrawing(render);
        Platform::Sdk::InstallAdViewDrawing(render);
        Platform::Render::WindowOptions options;
        if (line.Size) {
            options.Width = line.Size->first;
            options.Height = line.Size->second;
        }
        options.Hidden = line.Screenshot.has_value();
        options.Vsync = !line.Screenshot.has_value();
        if (!render.OpenWindow(options)) {
            Platform::Log::Error("ironvale: no window could be opened (try SDL_VIDEODRIVER=offscreen for screenshots)");
            return 1;
        }
        logOverlay = Platform::DevTools::LogViewerOverlay::Install(render);
        if (line.OpenDesignerPanel || line.ShowLog)
            engine.AddModule(std::make_unique<OpenToolsAtStart>(line.OpenDesignerPanel, line.OpenDesignerLevels, line.ShowLog));
        if (line.Script) {
            // A scripted picture: the script's finger instead of the window's, frame for frame as sim.
            auto input = std::make_unique<Platform::Input::ScriptedInput>();
            Platform::Input::ScriptedInput& scripted = *input;
            sim = std::make_unique<Ironvale::App::LevelSim>(
                Ironvale::App::LevelSimOptions{*line.Level, std::move(script), nullptr, line.MaxSeconds, false, 0.0},
                scripted);
            sim->Install(engine);
            engine.AddModule(std::make_unique<Platform::Input::InputModule>(std::move(input)));
        } else {
            engine.AddModule(std::make_unique<Platform::Input::InputModule>(render.GetWindow()->CreateInputBackend()));
        }
        // Fingers and the mouse reach buttons, then colliders under the main camera.
        engine.AddModule(std::make_unique<Platform::UI::EventSystem>());
    } else if (levelSim) {
        // The script's finger goes through the same input and pointer events as a real one.
        auto input = std::make_unique<Platform::Input::ScriptedInput>();
        Platform::Input::ScriptedInput& scripted = *input;
        sim = std::make_unique<Ironvale::App::LevelSim>(
            Ironvale::App::LevelSimOptions{line.Level.value_or(std::string()), std::move(script), trace, line.MaxSeconds,
                                           line.Session, line.TraceEvery.value_or(0.0)},
            scripted);
        sim->Install(engine);
        engine.AddModule(std::make_unique<Platform::Input::InputModule>(std::move(input)));
        engine.AddModule(std::make_unique<Platform::UI::EventSystem>());
    }

    // After input: a full-screen ad takes this frame's fingers, then the network plays it on.
    if (windowed) engine.AddModule(std::make_unique<Platform::Sdk::AdViewInput>());
    engine.AddModule(std::make_unique<Platform::Sdk::SdkModule>());
    if (line.ShowAd) engine.AddModule(std::make_unique<AdPreview>(*line.ShowAd));

    if (levelSim) {
        std::string error;
        if (!sim->Boot(error)) return Refuse(error);
        if (line.Describe) {
            std::ofstream out(*line.Describe, std::ios::binary | std::ios::trunc);
            out << Ironvale::Solver::DescribeLoadedLevel(*line.Level) << '\n';
            return out ? 0 : Refuse("describe " + line.Describe->string() + " cannot be written");
        }
        const bool ran = sim->Run(engine, error);
        if (!CloseTrace(traceFile, trace))
            return Fail("trace " + (*line.Trace == "-" ? std::string("(standard output)") : *line.Trace) +
                        " could not be written completely");
        if (!ran) return Refuse(error);
        return engine.QuitRequested() ? engine.ExitCode() : 0;
    }
    if (windowed && sim) {
        std::string error;
        if (!sim->Boot(error)) return Refuse(error);
        sim->Begin(engine);
        engine.RunFrames(*line.Frames);
        return render.SaveScreenshot(*line.Screenshot) ? 0 : 1;
    }

    if (line.Level) {
        // Started in the level's own scene, which forwards through the boot scene and comes back.
        const auto names = Ironvale::App::LevelNames();
        if (std::find(names.begin(), names.end(), *line.Level) == names.end()) {
            std::string known;
            for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
            return Refuse("unknown level '" + *line.Level + "' (the level list has: " + (known.empty() ? "none" : known) +
                          ")");
        }
        if (!Platform::SceneManager::LoadScene(*line.Level)) return Refuse("level '" + *line.Level + "' cannot be loaded");
    } else if (!Platform::SceneManager::LoadScene(0)) {
        // Every run starts in the first scene of the build list.
        Platform::Log::Error("ironvale: the boot scene could not be loaded; running an empty scene");
    }
    if (line.Command == Ironvale::App::Mode::Sim) {
        const uint64_t frames = line.Frames.value_or(600);
        engine.RunFrames(frames);
        Platform::Log::Info(Platform::Format("sim: ran {0} frames of scene '{1}'", engine.FrameCount(),
                                             Platform::SceneManager::GetActiveScene().Name()));
        return engine.QuitRequested() ? engine.ExitCode() : 0;
    }
    if (line.Screenshot) {
        engine.RunFrames(*line.Frames);
        if (engine.QuitRequested()) return engine.ExitCode();
        return render.SaveScreenshot(*line.Screenshot) ? 0 : Fail("screenshot " + line.Screenshot->string() + " could not be written");
    }
    if (line.Frames) {
        engine.RunFrames(*line.Frames);
        return engine.QuitRequested() ? engine.ExitCode() : 0;
    }
    return Platform::Render::RunWindowed(engine, render);
}

// render-icons: the shop's item icons from the loaded content, with no stored settings touched.
int RenderIcons(const Ironvale::App::CommandLine& line) {
    const auto assets = Platform::AssetStore::ResolveRoot(line.Assets);
    if (const std::string why = Ironvale::App::NotAnAssetsFolder(assets); !why.empty()) return Refuse(why);
    Platform::Log::SetTerminalLevel(line.Verbose ? Platform::LogLevel::Info : Platform::LogLevel::Warning);
    Platform::Prefs::OpenInMemory();
    Platform::AssetStore::SetRoot(assets);
    const Platform::ProjectSettings& settings = Platform::ProjectSettings::Load(assets);
    if (!Platform::ProjectSettings::LoadProblems().empty())
        return Refuse(Platform::ProjectSettings::LoadProblems().front().ToString());
    Ironvale::App::ApplyProjectSettings(settings);
    Platform::Engine engine(Platform::EngineConfig{});
    const int32_t problems = Ironvale::App::RenderItemIcons(*line.Out, line.IconSize, std::cout);
    if (problems > 0) return Fail(std::to_string(problems) + " icon(s) could not be made");
    return 0;
}

// What the program wrote on standard output must have arrived.
int Finish(int code) {
    std::cout.flush();
    if (!std::cout && code == 0) return Fail("standard output could not be written");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The solver's commands read their own arguments.
    if (!args.empty() && (args[0] == "solve" || args[0] == "report")) {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        return args[0] == "solve" ? Ironvale::Solver::SolveCommand(rest) : Ironvale::Solver::ReportCommand(rest);
    }
    const auto parsed = Ironvale::App::ParseCommandLine(args);
    if (!parsed.Line) {
        std::cerr << "ironvale: " << parsed.Error << '\n' << Ironvale::App::UsageText() << Ironvale::Solver::SolveUsage();
        return 2;
    }
    switch (parsed.Line->Command) {
        case Ironvale::App::Mode::Version: std::cout << "ironvale " << IRONVALE_VERSION << '\n'; return Finish(0);
        case Ironvale::App::Mode::Help:
            std::cout << Ironvale::App::HelpText(
                             Ironvale::App::ListedLevels(Platform::AssetStore::ResolveRoot(parsed.Line->Assets)))
                      << Ironvale::Solver::SolveUsage();
            return Finish(0);
        case Ironvale::App::Mode::CheckContent: {
            const auto root = Platform::AssetStore::ResolveRoot(parsed.Line->Assets);
            if (const std::string why = Ironvale::App::NotAnAssetsFolder(root); !why.empty()) return Refuse(why);
            const int errors = Ironvale::App::CheckContent(root, std::cout);
            std::cout << "check-content: " << root.string() << ": "
                      << (errors == 0 ? std::string("no problems") : std::to_string(errors) + " problem(s)") << '\n';
            return Finish(errors == 0 ? 0 : 1);
        }
        case Ironvale::App::Mode::RenderIcons: return Finish(RenderIcons(*parsed.Line));
        default: break;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int code = Finish(Run(*parsed.Line));
    Platform::Prefs::Close();
    Platform::Log::CloseFile();
    return code;
}
