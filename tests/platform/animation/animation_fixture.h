#pragma once
// A unit rig (Root → Body → ArmR) with an Animator, and the controllers the animation tests play:
// the content file data/controllers/unit.json, or small ones built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_events.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"

namespace Testing {

namespace Anim = Platform::Animation;

// Counts the attack hits that the attack clip's event calls by name.
class AttackListener : public Platform::Component {
public:
    IRONVALE_COMPONENT(AttackListener, Platform::Component)
    int Hits = 0;
    std::vector<uint64_t> Frames;  // frame of each hit
    void ThisUnitAttackHit() {
        ++Hits;
        Frames.push_back(Platform::Engine::Current().FrameCount());
    }
};

struct Rig {
    Platform::GameObject* Root = nullptr;
    Platform::Transform* Body = nullptr;
    Platform::Transform* Arm = nullptr;
    Anim::Animator* Animator = nullptr;
    AttackListener* Listener = nullptr;
};

// Body rests at (0, 0.5, 0), the arm at (0.3, 0.2, 0); the animator is added last, so it binds this pose.
inline Rig MakeRig(Anim::AnimatorController* controller, const std::string& name = "Unit") {
    Rig rig;
    rig.Root = &Platform::GameObject::Create(name);
    rig.Body = &Platform::GameObject::Create("Body", &rig.Root->GetTransform()).GetTransform();
    rig.Body->SetLocalPosition(Platform::Vector3(0.f, 0.5f, 0.f));
    rig.Arm = &Platform::GameObject::Create("ArmR", rig.Body).GetTransform();
    rig.Arm->SetLocalPosition(Platform::Vector3(0.3f, 0.2f, 0.f));
    rig.Listener = &rig.Root->AddComponent<AttackListener>();
    rig.Animator = &rig.Root->AddComponent<Anim::Animator>();
    rig.Animator->SetController(controller);
    return rig;
}

// An engine reading the test content.
struct AnimationFixture : testing::Test {
    std::unique_ptr<Platform::LogCapture> log = std::make_unique<Platform::LogCapture>();
    std::unique_ptr<Platform::Engine> engine;

    void SetUp() override {
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_ANIMATION_TEST_DATA);
        engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override {
        engine.reset();
        Platform::AssetStore::Clear();
    }
    [[nodiscard]] static Anim::AnimatorController* UnitController() {
        return Platform::AssetStore::Load<Anim::AnimatorController>("controllers/unit");
    }
};

// A controller with one looping (or not) clip of `length` seconds that raises ThisUnitAttackHit at
// `eventTime`, in a single state.
inline std::unique_ptr<Anim::AnimatorController> OneClipController(float length, float eventTime, bool loop) {
    auto c = std::make_unique<Anim::AnimatorController>();
    Anim::AnimationClip clip;
    clip.name = "swing";
    clip.length = length;
    clip.events = {{eventTime, "ThisUnitAttackHit"}};
    c->clips = {clip};
    c->states = {{"Swing", "swing", 1.f, loop}};
    c->OnLoaded();
    return c;
}

}  // namespace Testing
