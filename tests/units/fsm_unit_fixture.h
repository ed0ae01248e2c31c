/*
 * Builds a playable test level and fills it with units whose behaviour comes from the game's own
 * states, while recording the events they receive. FsmWorld loads the level, installs a unit
 * constructor in the unit fabric and bakes the floors; after that, Spawn goes through the fabric
 * and gets back an FsmTestUnit. Events reach a unit through PostFsmEvent, which logs them and then
 * hands them to the state machine. Units keep plain pointers to settings and an animator
 * controller owned by FsmWorld, so the engine has to be torn down before those two.
 */
#pragma once
// Units for the state machine and enemy listener tests, until the real unit kinds land: a plain
// IUnit with a real body (collider on "Units", navigation agent, path follower, enemy listener,
// a look with its animator and one animation controller) driven by the real seven states, in a
// running level over a baked ground with an island no path reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/fsm_event_args.h"
#include "core/level_core.h"
#include "core/level_world.h"
#include "core/unit_fabric.h"
#include "core/unit_settings.h"
#include "customizer/unit_animator.h"
#include "customizer/unit_visualization.h"
#include "paths/path_follower.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "testing/stub_unit.h"
#include "units/enemies_in_range_listener.h"
#include "units/fsm.h"
#include "units/fsm_aggro_move_state.h"
#include "units/fsm_attacking_state.h"
#include "units/fsm_dance_state.h"
#include "units/fsm_dead_state.h"
#include "units/fsm_midcore_moving_state.h"
#include "units/fsm_path_moving_state.h"
#include "units/fsm_starting_state.h"

namespace UnitsTesting {

namespace Anim = Platform::Animation;
using Ironvale::FsmEventArgs;
using Ironvale::FsmEventType;
using Ironvale::FsmStateKind;
using Platform::GameObject;
using Platform::Vector3;

// The five parameters the states drive, on one idle state.
inline std::unique_ptr<Anim::AnimatorController> FsmController() {
    auto c = std::make_unique<Anim::AnimatorController>();
    auto parameter = [](const char* name, Anim::ParameterType type) {
        Anim::ParameterDefinition p;
        p.name = name;
        p.type = type;
        return p;
    };
    c->parameters = {parameter("speed", Anim::ParameterType::Float), parameter("attacking", Anim::ParameterType::Bool),
                     parameter("dance", Anim::ParameterType::Bool), parameter("hit", Anim::ParameterType::Trigger),
                     parameter("dead", Anim::ParameterType::Bool)};
    Anim::AnimatorState idle;
    idle.name = "Idle";
    c->states = {idle};
    // Has to match the name of a state in the list above.
    c->defaultState = "Idle";
    // Comes last, once the parameters, states and default state are filled in.
    c->OnLoaded();
    return c;
}

// Must be owned by a shared_ptr, because BindBody hands out shared_from_this. Setup has two
// stages: the constructor builds the body and starts the states, then BindBody ties the follower
// and listener to the unit. Stop undoes both.
class FsmTestUnit final : public Testing::StubUnit, public std::enable_shared_from_this<FsmTestUnit> {
public:
    // Both settings and controller are kept by address, so they must outlive the unit.
    FsmTestUnit(const Ironvale::UnitSettings& settings, int32_t id, Anim::AnimatorController* controller)
        : StubUnit(&settings, id), _health(settings.maxHealth) {
        GameObject& body = GameObject::Create("Unit_" + std::to_string(id));
        // Both sides share the "Units" layer, so the tag is what tells friend from enemy on the
        // body.
        body.SetTag(settings.IsPlayerSide ? "Friend" : "Enemy");
        body.SetLayer(Platform::Layers::NameToLayer("Units"));
        body.AddComponent<Platform::Physics::BoxCollider>().SetSize({0.6f, 1.f, 0.6f});
        body.AddComponent<Platform::Navigation::NavMeshAgent>().SetSpeed(settings.moveSpeed);
        body.AddComponent<Ironvale::PathFollower>();
        auto& listener = body.AddComponent<Ironvale::EnemiesInRangeListener>();
        auto& look = body.AddComponent<Ironvale::UnitVisualization>();
        auto& driver = body.AddComponent<Ironvale::UnitAnimator>();
        // The animator sits on a child of the body, while the component that drives it sits on the
        // body itself.
        GameObject& model = GameObject::Create("Model", &body.GetTransform());
        auto& animator = model.AddComponent<Anim::Animator>();
        animator.SetController(controller);
        driver.UpdateAnimators({&animator});
        // No skin catalogue here: the look complains once, and the fixture clears the log.
        look.Configure(nullptr, nullptr, nullptr, &driver, false);
        _body = &body;
        _look = &look;
        _animator = &animator;
        _listener = &listener;

        // The order the unit kinds add them in.
        Fsm.Add(std::make_unique<Ironvale::FsmStartingState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmPathMovingState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmAggroMoveState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmMidcoreMovingState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmAttackingState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmDeadState>(*this));
        Fsm.Add(std::make_unique<Ironvale::FsmDanceState>(*this));
        // Starting comes after the seven Add calls, so any state the first one leads to is already
        // registered.
        Fsm.Start<Ironvale::FsmStartingState>();
    }
    ~FsmTestUnit() override { Stop(); }
    // Separate from the constructor because shared_from_this throws until a shared_ptr owns the
    // unit.
    void BindBody() override {
        const std::shared_ptr<FsmTestUnit> self = shared_from_this();
        if (GameObject* body = _body.Get())
            if (auto* follower = body->GetComponent<Ironvale::PathFollower>()) follower->Init(self);
        if (auto* listener = _listener.Get()) listener->Init(self);
    }
    FsmTestUnit(const FsmTestUnit&) = delete;
    FsmTestUnit& operator=(const FsmTestUnit&) = delete;

    Ironvale::Fsm Fsm;
    // Every event the unit was told, and the id lists of the EnemiesInRange ones.
    std::vector<FsmEventType> Events;
    // One inner list per EnemiesInRange event, in order of arrival; an event with no ids still
    // adds an empty list, so the size equals the number of such events.
    std::vector<std::vector<int32_t>> EnemyLists;
    float Size = 1.f;

    [[nodiscard]] bool IsReadyToFinishRound() const override { return Fsm.IsReadyToFinishRound(); }
    [[nodiscard]] int32_t Health() const override { return _health; }
    [[nodiscard]] float SizeModifier() const override { return Size; }
    [[nodiscard]] Ironvale::UnitVisualization* UnitVisualization() const override { return _look.Get(); }
    // The id is stored before the event goes out, so a state reacting to PathAssigned already sees
    // the new path. Path 0 is stored without an event.
    void AssignPath(int32_t pathId) override {
        _pathId = pathId;
        if (pathId != 0) PostFsmEvent(FsmEventArgs(FsmEventType::PathAssigned, pathId));
    }
    // Recording comes before handling, so if a state posts another event while reacting, the log
    // still shows the cause ahead of its consequence.
    void PostFsmEvent(const FsmEventArgs& fsmEvent) override {
        Events.push_back(fsmEvent.Id());
        if (fsmEvent.Id() == FsmEventType::EnemiesInRange) {
            const auto ids = fsmEvent.Ids();
            EnemyLists.emplace_back(ids.begin(), ids.end());
        }
        Fsm.Event(fsmEvent);
    }
    // The unit model's order of news: the hit, who hit, then death.
    void TakeDamage(int32_t damage, int32_t damager) override {
        // A unit at zero health ignores further hits, so a second blow brings no second Dead
        // event.
        if (_health == 0) return;
        // Health drops before any news is posted and is clamped at zero. With 5 health and 7
        // damage it becomes 0, yet the Hit event still carries 7.
        _health = std::max(0, _health - damage);
        PostFsmEvent(FsmEventArgs(FsmEventType::Hit, damage));
        // A damager of -1 means no unit dealt the damage, so HitByUnit is skipped.
        if (damager != -1) PostFsmEvent(FsmEventArgs(FsmEventType::HitByUnit, damager));
        if (_health == 0) {
            // Dead is handled while the body is still on the "Units" layer; the move to
            // "DeadUnits" follows.
            PostFsmEvent(FsmEventArgs(FsmEventType::Dead));
            if (GameObject* body = _body.Get()) body->SetLayer(Platform::Layers::NameToLayer("DeadUnits"));
        }
    }
    void DestroyUnit() override {
        // Stopping first lets the states and components let go while the body is still there.
        Stop();
        if (GameObject* body = _body.Get()) Platform::Object::Destroy(body);
    }
    // Health without the news: a unit found dead by the listener, not one that was just killed.
    void SetHealthQuietly(int32_t health) { _health = health; }
    [[nodiscard]] FsmStateKind State() const { return Fsm.CurrentState(); }
    // This accessor and the ones below down to Place dereference without a check, so call them
    // only while the body exists.
    [[nodiscard]] Anim::Animator& Animator() const { return *_animator.Get(); }
    [[nodiscard]] Ironvale::EnemiesInRangeListener& Listener() const { return *_listener.Get(); }
    [[nodiscard]] Platform::Navigation::NavMeshAgent& Agent() const {
        return *_body.Get()->GetComponent<Platform::Navigation::NavMeshAgent>();
    }
    [[nodiscard]] Vector3 Position() const { return _body.Get()->GetTransform().Position(); }
    void Place(const Vector3& position) const { _body.Get()->GetTransform().SetPosition(position); }
    template <class T>
    [[nodiscard]] T& StateOf() const {
        // The cast is unchecked: T must be the very class registered under its StateKind, as the
        // constructor does for the seven states.
        return static_cast<T&>(*Fsm.States().at(T::StateKind));
    }

private:
    // Runs from both DestroyUnit and the destructor, so the flag makes the second call do nothing.
    // It is set before the work, which also covers a call arriving while the machine is stopping.
    // The machine stops first, with the listener and follower still bound to the unit.
    void Stop() {
        if (_stopped) return;
        _stopped = true;
        Fsm.Stop();
        if (auto* listener = _listener.Get()) listener->Init(nullptr);
        if (GameObject* body = _body.Get())
            if (auto* follower = body->GetComponent<Ironvale::PathFollower>()) follower->Init(nullptr);
    }

    int32_t _health;
    bool _stopped = false;
    Platform::Ref<Ironvale::UnitVisualization> _look;
    Platform::Ref<Anim::Animator> _animator;
    Platform::Ref<Ironvale::EnemiesInRangeListener> _listener;
};

// The defaults describe a player-side unit at the origin, on the top face of the ground.
struct UnitPlacement {
    bool PlayerSide = true;
    Vector3 Position{0.f};
    float AggroDistance = 8.f;
    float AttackDistance = 1.f;
    float MoveSpeed = 4.f;
    int32_t MaxHealth = 5;
};

// Level_Quiet without its spawn point, over a 30 × 30 ground centred on the origin and an island
// at x 40 that no path reaches. The fixture places its own units, ids from 1.
struct FsmWorld : CoreTesting::LevelWorld {
    // The ground ends at x 15 and the island, 6 wide, starts at x 37, which leaves a gap of 22 in
    // the baked mesh.
    static constexpr Vector3 Island{40.f, 0.f, 0.f};

    std::unique_ptr<Anim::AnimatorController> controller = FsmController();
    // Held through unique_ptr so that the settings stay at the same address when the vector grows;
    // units point at them.
    std::vector<std::unique_ptr<Ironvale::UnitSettings>> settings;
    int32_t nextId = 1;

    FsmWorld() {
        // The level has to be loaded before its spawn point can be found and removed, and both
        // come before the floors are added.
        Load("Level_Quiet");
        if (auto* spawn = Platform::Object::FindObjectOfType<CoreTesting::TestSpawn>())
            Platform::Object::DestroyImmediate(&spawn->GetGameObject());
        // Must be installed before the first Spawn, which relies on the fabric making FsmTestUnit
        // objects.
        Ironvale::UnitFabric::SetUnitConstructor([this](const Ironvale::UnitSettings& s, int32_t id) {
            return std::make_shared<FsmTestUnit>(s, id, controller.get());
        });
        // Centred at y -0.5 with a height of 1, the box has its top at y 0, the height at which
        // units are placed by default.
        Floor("Ground", {0.f, -0.5f, 0.f}, {30.f, 1.f, 30.f});
        Floor("Island", Island - Vector3(0.f, 0.5f, 0.f), {6.f, 1.f, 6.f});
        // Baking follows both floors so that the mesh includes them. A failed bake is reported but
        // does not stop the constructor.
        EXPECT_TRUE(Platform::Navigation::NavMesh::Bake());
    }
    // Without the explicit reset, the members of this struct would be destroyed before the engine,
    // which belongs to the base.
    ~FsmWorld() {
        // Units, bodies and animators go before the settings and controller they point at.
        engine.reset();
    }

    static void Floor(const char* name, const Vector3& position, const Vector3& size) {
        GameObject& ground = GameObject::Create(name);
        ground.GetTransform().SetPosition(position);
        ground.SetLayer(Platform::Layers::NameToLayer("Ground"));
        ground.AddComponent<Platform::Physics::BoxCollider>().SetSize(size);
    }

    // Gives the unit its own settings object, so changing one placement does not affect units
    // spawned earlier. The result is null if the fabric returns something other than an
    // FsmTestUnit.
    std::shared_ptr<FsmTestUnit> Spawn(const UnitPlacement& placement) {
        auto s = std::make_unique<Ironvale::UnitSettings>();
        s->IsPlayerSide = placement.PlayerSide;
        s->aggroDistance = placement.AggroDistance;
        s->attackDistance = placement.AttackDistance;
        s->moveSpeed = placement.MoveSpeed;
        s->maxHealth = placement.MaxHealth;
        s->type = Ironvale::UnitType::Melee;
        const int32_t id = nextId++;
        GameObject& point = GameObject::Create("Spawn_" + std::to_string(id));
        point.GetTransform().SetPosition(placement.Position);
        auto unit = Core().UnitFabric().CreateUnit(*s, id, &point.GetTransform(), 0);
        // Moving the pointer does not move the settings, so the address the unit took during
        // CreateUnit stays valid.
        settings.push_back(std::move(s));
        return std::dynamic_pointer_cast<FsmTestUnit>(unit);
    }
    std::shared_ptr<FsmTestUnit> Ally(const Vector3& position) { return Spawn(Side(true, position)); }
    std::shared_ptr<FsmTestUnit> Enemy(const Vector3& position) { return Spawn(Side(false, position)); }
    // Fills in side and position and leaves the rest at the defaults, for example 5 health and an
    // aggro distance of 8.
    static UnitPlacement Side(bool playerSide, const Vector3& position) {
        UnitPlacement placement;
        placement.PlayerSide = playerSide;
        placement.Position = position;
        return placement;
    }

    // Steps until the round clock is past `seconds`.
    void RunRoundTo(float seconds) {
        // The comparison is inclusive, so a clock standing exactly at the target gets another
        // step, and one already past it gets none. The guard ends the loop after 100000 steps if
        // the round clock does not advance; the call then returns without reporting it.
        for (int guard = 0; guard < 100000 && Core().RoundTime() <= seconds; ++guard) engine->Step();
    }
};

}  // namespace UnitsTesting
