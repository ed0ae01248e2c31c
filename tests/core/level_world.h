#pragma once
// A level over the test content in tests/core/data, played headless with stand-ins for the parts
// that arrive later: units that implement IUnit, spawn points, a path builder and a tutorial panel.
// The round camera's part (a finished path starts the next round) is DrawPath.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/i_paths_manager.h"
#include "core/i_tutorial_panel.h"
#include "core/level_core.h"
#include "core/unit_settings.h"
#include "framework/debug_settings.h"
#include "platform/core/engine.h"
#include "testing/stub_unit.h"

namespace CoreTesting {

inline std::filesystem::path TestData() { return IRONVALE_TEST_DATA; }

// A unit with a body (and a child and a grandchild under it) and plain numbers. Every hit is
// forwarded to the round controller, as the round camera does for real units.
class TestUnit final : public Testing::StubUnit {
public:
    TestUnit(const Ironvale::UnitSettings& settings, int32_t id);

    // Every unit answers this when asked whether the round may end.
    static inline bool ReadyToFinish = true;
    // Ids in the order DestroyUnit was called.
    static inline std::vector<int32_t> Destroyed;
    // Whether the registry already listed this very unit when it got its path.
    bool ListedWhenPathAssigned = true;
    int32_t AssignPathCalls = 0;

    [[nodiscard]] bool IsReadyToFinishRound() const override { return ReadyToFinish; }
    [[nodiscard]] int32_t Health() const override { return _health; }
    void AssignPath(int32_t pathId) override;
    void TakeDamage(int32_t damage, int32_t damager) override;
    void DestroyUnit() override;

private:
    int32_t _health;
};

// Records and executes the creation of its unit before the first frame, as spawn points do.
class TestSpawn final : public Platform::Component {
public:
    IRONVALE_COMPONENT(TestSpawn, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Start() override;
    Platform::Ref<const Ironvale::UnitSettings> settings;
};

class TestPaths final : public Platform::Component, public Ironvale::IPathsManager {
public:
    IRONVALE_COMPONENT(TestPaths, Platform::Component)
    [[nodiscard]] bool IsDrawingPath() const override { return Drawing; }
    [[nodiscard]] Platform::Component* GetPathById(int32_t pathId) const override {
        return pathId == KnownPath ? const_cast<TestPaths*>(this) : nullptr;
    }
    bool Drawing = false;
    int32_t KnownPath = 0;
};

class TestTutorial final : public Platform::Component, public Ironvale::ITutorialPanel {
public:
    IRONVALE_COMPONENT(TestTutorial, Platform::Component)
    void ShowTutor(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

// One headless level: the engine, the content root, and an ordered record of what the level told
// the world: "phase:Running", "event:RoundStageRunning", "finish:Win".
struct LevelWorld {
    Platform::LogCapture log;
    // The debug log service the game boots first, with the shipped settings' switches: console
    // on, no filters. Trace lines pass it with the "DEBUG : " prefix.
    Keystack::Systems::Debugging::DebugSettings debugSettings;
    std::unique_ptr<Platform::Engine> engine;
    std::vector<std::string> timeline;

    // With `debugService` off the content's own boot scene brings the debug log service.
    explicit LevelWorld(const std::filesystem::path& root = TestData(), bool debugService = true);
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Loads a level scene (single mode) and starts recording its controller.
    void Load(const std::string& scene);
    // Records the current controller's callbacks (after a reload, say).
    void Watch();
    [[nodiscard]] Ironvale::LevelCore& Core() const;
    [[nodiscard]] std::shared_ptr<TestUnit> Unit(int32_t id) const;
    void Steps(int frames);
    // What a finished path does: the unit's old commands go, its creation at round time 0 with the
    // new path is recorded and executed, and the next round runs.
    void DrawPath(int32_t unitId, int32_t pathId);
    // Every unit of one side loses all its health.
    void KillSide(bool playerSide);
    // Steps until the phase leaves Running (at most `limit` frames); the number of frames stepped.
    int StepUntilRoundEnds(int limit = 600);
    // The timeline since the last call.
    std::vector<std::string> TakeTimeline();
};

struct LevelFixture : testing::Test, LevelWorld {};

}  // namespace CoreTesting
