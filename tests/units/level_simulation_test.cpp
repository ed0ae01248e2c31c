/*
 * Drives a loaded level by drawing paths, invoking finish events and dealing hits, then checks the
 * recorded commands, the round status, the units' events and the win camera. The fixture swaps in
 * a recording unit before the level loads, so tests can read and set health and see which events
 * were posted. A test changes something through the path manager, the core's events or a unit,
 * steps some frames, then reads the result back from the core. Several tests take their cases from
 * tables, where a row holds both the input and the expected outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/command_create_unit.h"
#include "core/command_fabric.h"
#include "core/fsm_event_args.h"
#include "core/level_world.h"
#include "core/unit_fabric.h"
#include "level_objects/unit_spawn_point.h"
#include "paths/paths_manager.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "testing/stub_unit.h"
#include "units/level_simulation.h"
#include "units/level_units.h"
#include "units/unit_base.h"

namespace UnitsTesting {
namespace {

using Ironvale::CommandCreateUnit;
using Ironvale::FsmEventType;
using Ironvale::LevelFinishArgs;
using Ironvale::LevelFinishType;
using Ironvale::LevelSimulation;
using Ironvale::LevelUnits;
using Ironvale::PathsManager;
using Ironvale::RoundStatus;
using Ironvale::UnitSettings;
using Platform::GameObject;
using Platform::Vector3;

std::filesystem::path SimulationData() {
    return std::filesystem::path(IRONVALE_UNITS_TEST_DATA) / "level_simulation";
}

// A unit that stands still, is always ready to end the round, keeps what its machine is told, and
// reports its hits the way real units do: through UnitBase::OnUnitDamaged, nothing else.
class RecordingUnit final : public Testing::StubUnit {
public:
    // The body is a fresh object named after the id, so unit 3 gets "Unit_3", and health starts at
    // the maximum from the settings.
    RecordingUnit(const UnitSettings& settings, int32_t id)
        : StubUnit(&settings, id, &GameObject::Create("Unit_" + std::to_string(id))), Hp(settings.maxHealth) {}

    // Public so that a test can kill a unit by writing 0 here. Unlike TakeDamage, that raises no
    // OnUnitDamaged.
    int32_t Hp;
    // Only the event ids, in the order they arrived; the arguments are dropped.
    std::vector<FsmEventType> Posted;

    [[nodiscard]] bool IsReadyToFinishRound() const override { return true; }
    [[nodiscard]] int32_t Health() const override { return Hp; }
    // Id 0 means no path and is ignored, so the unit keeps the last path it was given.
    void AssignPath(int32_t pathId) override {
        if (pathId != 0) _pathId = pathId;
    }
    void PostFsmEvent(const Ironvale::FsmEventArgs& fsmEvent) override { Posted.push_back(fsmEvent.Id()); }
    // Negative damage counts as 0 and health stops at 0: with 5 left, a hit of 8 gives max(0, -3)
    // = 0. The event goes out after the health is updated, and for a hit of 0 too, which the test
    // on postponed rounds relies on.
    void TakeDamage(int32_t damage, int32_t) override {
        Hp = std::max(0, Hp - std::max(0, damage));
        Ironvale::UnitBase::OnUnitDamaged.Invoke(_id);
    }
    // The body may already be gone, in which case there is nothing to destroy.
    void DestroyUnit() override {
        if (GameObject* body = _body.Get()) Platform::Object::Destroy(body);
    }
};

// Level_Simulation: units 1 and 2 on the player's side, 3 the enemy; the round controller with
// LevelSimulation and LevelUnits beside it, a real path builder, a main camera.
struct SimulationLevel : testing::Test, CoreTesting::LevelWorld {
    SimulationLevel() : LevelWorld(SimulationData()) {
        // Set in the constructor because SetUp loads the level afterwards, and the level's units
        // must already be made by this function.
        Ironvale::UnitFabric::SetUnitConstructor([](const UnitSettings& settings, int32_t id) {
            return std::make_shared<RecordingUnit>(settings, id);
        });
    }
    void SetUp() override {
        Load("Level_Simulation");
        Steps(1);
    }

    // Looked up by name on each call, so the level has to be loaded first.
    static PathsManager& Paths() { return *GameObject::Find("Paths")->GetComponent<PathsManager>(); }
    [[nodiscard]] LevelSimulation& Simulation() const { return *Core().GetComponent<LevelSimulation>(); }
    // Null when no unit has this id at the moment, or when it isn't a RecordingUnit. Callers that
    // can meet a missing unit check for it.
    [[nodiscard]] std::shared_ptr<RecordingUnit> Recorded(int32_t id) const {
        return std::dynamic_pointer_cast<RecordingUnit>(Core().UnitFabric().GetUnitById(id));
    }
    static Platform::Transform& Camera() { return Platform::Camera::Main()->GetTransform(); }

    // A drag as the field input feeds it: four points a unit apart along +z from where it starts.
    static int32_t Draw(int32_t unitId, bool continuePath) {
        PathsManager& paths = Paths();
        const int32_t id = paths.StartNewPath(Vector3(0.f), unitId, continuePath);
        // The points are laid out from where the manager really starts the path, not from the
        // position passed in. If that start has z = 2, the drag goes through z = 3, 4, 5 and 6 at
        // the same x.
        const Vector3 from = paths.PrevPoint();
        for (int i = 1; i <= 4; ++i) paths.AddPointToCurrentEditingPath(Vector3(from.x, 0.01f, from.z + float(i)));
        paths.FinishEditingPath();
        return id;
    }
    static size_t PathObjects() {
        // Children already destroyed but still listed under the parent are left out by the IsAlive
        // check.
        size_t count = 0;
        for (const auto& child : GameObject::Find("Paths")->Children())
            if (child->IsAlive() && child->Name().starts_with("path_")) ++count;
        return count;
    }
    // Every recorded creation of unit `u`, this round's and the history's.
    [[nodiscard]] std::vector<const CommandCreateUnit*> CreationsOf(int32_t u) const {
        // The history comes first, then the current round. The pointers are borrowed from the
        // recorder's lists, so use them before stepping on, as the commands may be replaced.
        std::vector<const CommandCreateUnit*> found;
        const auto& recorder = Core().CommandFabric();
        for (const auto* list : {&recorder.PreviousRoundCommands(), &recorder.CurrentRoundCommands()})
            for (const auto& command : *list)
                if (command->CommandTarget() == u)
                    if (auto* creation = dynamic_cast<const CommandCreateUnit*>(command.get())) found.push_back(creation);
        return found;
    }
};

// ---------------------------------------------------------------- finished paths

struct SecondDrawing {
    // Also the suffix of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* Name;
    bool Continue;
    int32_t ReportedPath;  // what the unit walks from the next round on
    // Whether path 1 can still be found after the second drawing.
    bool FirstPathKept;
};

// Drawing afresh drops path 1 and gives the unit path 2; continuing extends path 1 under its old
// id.
const SecondDrawing kSecondDrawings[] = {
    {"Redraw", false, 2, false},
    {"Continue", true, 1, true},
};

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the row.
void PrintTo(const SecondDrawing& c, std::ostream* out) { *out << c.Name; }

class SecondPath : public SimulationLevel, public testing::WithParamInterface<SecondDrawing> {};

// Draws twice for the same unit. The second drawing has to replace the path in the unit's one
// creation command, not add another command, and it has to start the next round.
TEST_P(SecondPath, LeavesOneCreationOfTheUnitWithThePathItWalks) {
    const SecondDrawing& c = GetParam();
    ASSERT_EQ(Draw(1, false), 1);
    Steps(1);
    ASSERT_EQ(Recorded(1)->PathID(), 1);
    // Read after the first drawing, so the + 1 below counts the second one alone.
    const int32_t round = Core().CurrentRound();

    EXPECT_EQ(Draw(1, c.Continue), c.ReportedPath);
    EXPECT_EQ(Paths().GetPath(1) != nullptr, c.FirstPathKept);
    EXPECT_NE(Paths().GetPath(c.ReportedPath), nullptr);
    // One path object remains in both cases: the redrawn path replaces the old object, and a
    // continued path adds none.
    EXPECT_EQ(PathObjects(), 1u);
    EXPECT_EQ(Core().CurrentRound(), round + 1);
    EXPECT_EQ(Core().CurrentRoundStatus(), RoundStatus::Running);

    const auto creations = CreationsOf(1);
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0]->PathId(), c.ReportedPath);
    EXPECT_EQ(creations[0]->CommandTime(), 0.f);
    // The units that were not drawn for keep their single creation.
    for (int32_t other : {2, 3}) EXPECT_EQ(CreationsOf(other).size(), 1u) << "unit " << other;

    Steps(1);  // the replay brings the unit back on its spawn point with that path
    // Fetched again after the step, since a pointer taken before it could belong to the previous
    // round's unit.
    std::shared_ptr<RecordingUnit> unit = Recorded(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->PathID(), c.ReportedPath);
    EXPECT_EQ(unit->Transform()->Parent(), &GameObject::Find("Friend1")->GetTransform());
    EXPECT_TRUE(log.Contains("[CORE] Unit |1| replace path to path id |" + std::to_string(c.ReportedPath) + "|"));
}

INSTANTIATE_TEST_SUITE_P(Drawings, SecondPath, testing::ValuesIn(kSecondDrawings),
                         [](const testing::TestParamInfo<SecondDrawing>& info) { return std::string(info.param.Name); });

struct UnitlessReport {
    const char* Name;
    int32_t UnitId;
    bool RoundRuns;
    const char* Line;
};

// Id 0 stands for a path without a unit and still starts the round. Id 99 names a unit that
// doesn't exist, so the round stays where it was and only the log tells of it.
const UnitlessReport kUnitlessReports[] = {
    {"NoUnit", 0, true, "[CORE] Unit |0| set path  id |7|"},
    {"GoneUnit", 99, false, "[CORE] Path |7| was drawn for unit |99|, which is gone"},
};

void PrintTo(const UnitlessReport& c, std::ostream* out) { *out << c.Name; }

class PathWithoutUnit : public SimulationLevel, public testing::WithParamInterface<UnitlessReport> {};

TEST_P(PathWithoutUnit, TouchesNoCommands) {
    const UnitlessReport& c = GetParam();
    const int32_t round = Core().CurrentRound();
    // The event is raised directly, without drawing, so 7 is just an id to look for in the log
    // line.
    Paths().onUserPathCreated.Invoke(7, c.UnitId, false);
    EXPECT_EQ(Core().CurrentRound(), c.RoundRuns ? round + 1 : round);
    EXPECT_EQ(Core().CurrentRoundStatus(), c.RoundRuns ? RoundStatus::Running : RoundStatus::UnitSelection);
    for (int32_t unit : {1, 2, 3}) EXPECT_EQ(CreationsOf(unit).size(), 1u) << "unit " << unit;
    EXPECT_TRUE(log.Contains(c.Line));
}

INSTANTIATE_TEST_SUITE_P(Reports, PathWithoutUnit, testing::ValuesIn(kUnitlessReports),
                         [](const testing::TestParamInfo<UnitlessReport>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- level end

struct LevelEnd {
    const char* Name;
    LevelFinishType Result;
    // Units whose health is set to 0 before the level ends.
    std::vector<int32_t> Killed;
    bool CameraOn;
    // Expected to be true only when the level is won, the camera is switched on and somebody is
    // left alive to circle.
    bool CameraFlies;
};

const LevelEnd kLevelEnds[] = {
    {"Win", LevelFinishType::Win, {3}, true, true},
    {"WinWithNobodyLeft", LevelFinishType::Win, {1, 2, 3}, true, false},
    {"WinWithTheCameraOff", LevelFinishType::Win, {3}, false, false},
    {"Lose", LevelFinishType::Lose, {1, 2}, true, false},
    {"Skip", LevelFinishType::RewardedSkip, {3}, true, false},
    {"Leave", LevelFinishType::Leave, {2}, true, false},
};

void PrintTo(const LevelEnd& c, std::ostream* out) { *out << c.Name; }

class LevelEnds : public SimulationLevel, public testing::WithParamInterface<LevelEnd> {};

TEST_P(LevelEnds, TellTheLivingTheyWonAndFlyTheCameraOnlyForAWin) {
    const LevelEnd& c = GetParam();
    Simulation().SetEnableWinCamera(c.CameraOn);
    // Health is written directly because TakeDamage would raise the hit event, and a hit before
    // any path starts the round.
    for (int32_t id : c.Killed) Recorded(id)->Hp = 0;
    const Vector3 cameraAt = Camera().Position();

    Core().LevelFinishEvent.Invoke(LevelFinishArgs(c.Result));
    Steps(10);

    // The comparison is exact: a living unit gets the event once and nothing else, whatever the
    // result. In the "Lose" row units 1 and 2 are dead, so only 3, the enemy, is told.
    for (int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        const bool dead = std::ranges::find(c.Killed, id) != c.Killed.end();
        EXPECT_EQ(Recorded(id)->Posted, dead ? std::vector<FsmEventType>{} : std::vector{FsmEventType::AllEnemiesIsDead});
    }
    Platform::Transform* circled = Simulation().WinCameraTarget();
    EXPECT_EQ(circled != nullptr, c.CameraFlies);
    EXPECT_EQ(Camera().Position() != cameraAt, c.CameraFlies);
    if (circled != nullptr) {
        // The camera may pick any unit, but it must be one that is still alive.
        std::shared_ptr<Ironvale::IUnit> unit = Core().UnitFabric().GetUnitBySceneObject(&circled->GetGameObject());
        ASSERT_NE(unit, nullptr);
        EXPECT_GT(unit->Health(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Results, LevelEnds, testing::ValuesIn(kLevelEnds),
                         [](const testing::TestParamInfo<LevelEnd>& info) { return std::string(info.param.Name); });

// Wins through a played round instead of a raised event, then follows the camera in two phases:
// the approach to its goal and the steady circling.
TEST_F(SimulationLevel, TheWinCameraFliesToItsUnitThenOnlyCircles) {
    Draw(1, false);
    Steps(1);
    Recorded(3)->TakeDamage(2, 1);
    ASSERT_GT(StepUntilRoundEnds(), 0);
    ASSERT_EQ(Core().CurrentRoundStatus(), RoundStatus::LevelComplete);
    Platform::Transform* circled = Simulation().WinCameraTarget();
    ASSERT_NE(circled, nullptr);
    // Copied once; the recording units stand still, so the centre holds for the whole test.
    const Vector3 centre = circled->Position();
    const Vector3 goal = centre + LevelSimulation::WinCameraOffset;
    // The dot product of two unit vectors, 1 when the camera looks straight at its target. A
    // tolerance of 1e-4 allows about 0.8 degrees.
    auto lookedAt = [&] { return glm::dot(Camera().Forward(), glm::normalize(centre + LevelSimulation::WinCameraLookOffset - Camera().Position())); };

    // The approach: at most one unit per physics step, until it is within reach of its goal.
    int frames = 0;
    float fixedTime = Platform::Time::FixedTime();
    Vector3 last = Camera().Position();
    // Both sides are squared distances. The cap of 600 frames keeps a camera that never arrives
    // from hanging the test.
    while (glm::length2(Camera().Position() - goal) > LevelSimulation::WinCameraReachedSqr && frames < 600) {
        Steps(1);
        ++frames;
        // The number of physics steps this frame ran, which can differ from one. Two steps allow a
        // move of 2.8 units, none allows only the 1e-3 of slack.
        const float steps = std::round((Platform::Time::FixedTime() - fixedTime) / Platform::Time::FixedDeltaTime());
        fixedTime = Platform::Time::FixedTime();
        // Approach plus the circling's arc at about 30 units from the centre.
        EXPECT_LE(glm::length(Camera().Position() - last), steps * 1.4f + 1e-3f) << "frame " << frames;
        last = Camera().Position();
        EXPECT_NEAR(lookedAt(), 1.f, 1e-4f);
    }
    ASSERT_LT(frames, 600) << "the camera never reached its place";

    // From then on it circles the unit at one height and radius, rotateSpeed degrees a second.
    Steps(1);
    // Drops the height and measures from the unit, which leaves the radius and the angle of the
    // circle.
    auto flat = [&](const Vector3& p) { return Platform::Vector2(p.x - centre.x, p.z - centre.z); };
    const Vector3 from = Camera().Position();
    const float startTime = Platform::Time::FixedTime();
    Steps(120);
    const Vector3 to = Camera().Position();
    EXPECT_NEAR(to.y, from.y, 1e-3f);
    EXPECT_NEAR(glm::length(flat(to)), glm::length(flat(from)), 1e-2f);
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. The
    // angle has no sign, so this checks how far the camera turned and not which way, and it needs
    // a turn of less than half a circle.
    const float turned = std::acos(std::clamp(glm::dot(glm::normalize(flat(from)), glm::normalize(flat(to))), -1.f, 1.f)) *
                         Platform::Math::Rad2Deg;
    EXPECT_NEAR(turned, Simulation().RotateSpeed() * (Platform::Time::FixedTime() - startTime), 0.5f);
    EXPECT_NEAR(lookedAt(), 1.f, 1e-4f);
}

// On a level with a field the win camera circles the winner with the whole field in the picture,
// seen level (no roll), at every moment once it has arrived, whatever side the field lies on.
TEST_F(SimulationLevel, TheWinCameraKeepsTheWholeFieldFramedWhileItCircles) {
    GameObject& field = GameObject::Create("Ground");
    field.SetTag("LevelGround");
    field.GetTransform().SetPosition({0.f, -0.25f, 0.f});
    // With a centre at -0.25 and a height of 0.5 the top lies at 0. The half sizes, 6 and 10, are
    // the corners checked below.
    field.GetTransform().SetLocalScale({12.f, 0.5f, 20.f});
    Draw(1, false);
    Steps(1);
    Recorded(3)->TakeDamage(2, 1);
    ASSERT_GT(StepUntilRoundEnds(), 0);
    ASSERT_NE(Simulation().WinCameraTarget(), nullptr);
    Steps(240);  // the approach
    const Platform::Camera& camera = *Platform::Camera::Main();
    // A length, not an angle: the sum of the camera's moves over the ground plane.
    float turned = 0.f;
    Vector3 last = Camera().Position();
    for (int frame = 0; frame < 720; ++frame) {  // twelve seconds: more than a third of a circle
        Steps(1);
        for (const float sx : {-6.f, 6.f})
            for (const float sz : {-10.f, 10.f}) {
                // Viewport coordinates run from 0 to 1 across the picture. The z test is needed
                // too, since a point behind the camera can still project into that range.
                const Vector3 v = camera.WorldToViewportPoint({sx, 0.f, sz});
                EXPECT_TRUE(v.z > 0.f && v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f)
                    << "corner (" << sx << ", " << sz << ") at frame " << frame << ": " << v.x << ", " << v.y;
            }
        // A camera without roll has a level right axis, whatever its pitch.
        EXPECT_NEAR(Camera().Right().y, 0.f, 1e-3f) << "no roll, frame " << frame;
        const Platform::Vector2 a(last.x, last.z), b(Camera().Position().x, Camera().Position().z);
        turned += glm::length(b - a);
        last = Camera().Position();
    }
    EXPECT_GT(turned, 10.f) << "it circles";
}

// ---------------------------------------------------------------- hits

class HitBeforeAnyPath : public SimulationLevel, public testing::WithParamInterface<bool> {};

// The same hit with LevelUnits on and off: on, it starts the round without any path; off, the
// level stays in unit selection.
TEST_P(HitBeforeAnyPath, RunsTheLevelOnlyWhileTheListenerIsOn) {
    const bool listening = GetParam();
    Core().GetComponent<LevelUnits>()->SetEnabled(listening);
    Recorded(3)->TakeDamage(1, 1);
    EXPECT_EQ(Core().CurrentRoundStatus(), listening ? RoundStatus::Running : RoundStatus::UnitSelection);
}

INSTANTIATE_TEST_SUITE_P(Listener, HitBeforeAnyPath, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(SimulationLevel, EveryHitPostponesTheEndOfTheRound) {
    Draw(1, false);
    // Hits every frame, well past the round's first 2 s: the round must not end meanwhile.
    for (int frame = 0; frame < 240; ++frame) {
        Steps(1);
        ASSERT_EQ(Core().CurrentRoundStatus(), RoundStatus::Running) << "frame " << frame;
        // A hit of 0 takes no health, so nobody dies and only the hit event can hold the round
        // open. The unit is looked up each frame and may be missing.
        if (std::shared_ptr<RecordingUnit> unit = Recorded(2)) unit->TakeDamage(0, 3);
    }
    // Then a full levelFinishDelay of frames after the last one.
    const int frames = StepUntilRoundEnds();
    // The 0.3 has to match the level's levelFinishDelay. At 60 frames a second it makes 18 frames,
    // so the round may end after 18 or 19.
    const int delayFrames = static_cast<int>(std::ceil(0.3f / Platform::Time::DeltaTime()));
    EXPECT_GE(frames, delayFrames);
    EXPECT_LE(frames, delayFrames + 1);
}

}  // namespace
}  // namespace UnitsTesting
