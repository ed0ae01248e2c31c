/*
 * Plays the same seeded scene twice without a display and compares a digest of all root placements
 * after every frame, then checks the random source on its own. The scene's movement mixes frame
 * updates, fixed updates, a coroutine, a repeating timer and delayed destruction, which all draw
 * on the engine's clock or random stream. Each run builds its own Engine, so the seed in the
 * config is what should tell runs apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

using Platform::GameObject;

namespace {

// Wanders with random turns, spawns and destroys clones, and uses every clock: enough moving
// parts that any dependence on addresses, wall time or iteration order shows.
class Wanderer : public Platform::Component {
public:
    IRONVALE_COMPONENT(Wanderer, Platform::Component)
    Platform::Ref<GameObject> Template;
    // Counts clones ever spawned and is not lowered when one is destroyed, so a leader stops for
    // good after six.
    int Children = 0;

    void Start() override {
        StartRoutine(Turning());
        InvokeRepeating([this] { Spawn(); }, 0.25f, 0.5f);
    }
    void Update() override {
        GetTransform().Translate(Platform::Vector3(0, 0, 2.f * Platform::Time::DeltaTime()));
    }
    void FixedUpdate() override {
        GetTransform().Rotate(Platform::Vector3(0, Platform::Random::Range(-5.f, 5.f), 0));
    }

private:
    Platform::Routine Turning() {
        for (;;) {
            co_await Platform::WaitSeconds{Platform::Random::Range(0.1f, 0.4f)};
            // The integer Range leaves out its upper bound, so 91 is needed to make a turn of 90
            // degrees possible.
            GetTransform().Rotate(Platform::Vector3(0, static_cast<float>(Platform::Random::Range(-90, 91)), 0));
        }
    }
    void Spawn() {
        // Clones come from an object whose own Template was never set, so they stop here and do
        // not spawn further clones.
        if (!Template || Children >= 6) return;
        ++Children;
        GameObject& clone = Instantiate(*Template, GetTransform().Position(), GetTransform().Rotation());
        clone.SetActive(true);
        Destroy(&clone, Platform::Random::Range(0.3f, 1.5f));
    }
};

std::vector<uint32_t> RunAndRecord(uint64_t seed, int frames) {
    Platform::EngineConfig config;
    config.Seed = seed;
    Platform::Engine engine(config);
    // The template stays inactive so that it does not wander itself; Spawn has to activate each
    // clone.
    GameObject& tmpl = GameObject::CreateInactive("Walker");
    tmpl.AddComponent<Wanderer>();
    for (int i = 0; i < 3; ++i) {
        Wanderer& w = GameObject::Create("Leader" + std::to_string(i)).AddComponent<Wanderer>();
        w.Template = &tmpl;
    }
    std::vector<uint32_t> trace;
    for (int frame = 0; frame < frames; ++frame) {
        // Frames 100 to 199 run at double speed, 200 to 229 stand still, and the rest run at
        // normal speed, so timers are also compared across changes of scale.
        if (frame == 100) Platform::Time::SetTimeScale(2.f);
        if (frame == 200) Platform::Time::SetTimeScale(0.f);
        if (frame == 230) Platform::Time::SetTimeScale(1.f);
        engine.Step();
        // Bitwise digest of every placement in scene order.
        uint32_t hash = 2166136261u;
        for (GameObject* root : engine.ActiveScene().GetRootGameObjects()) {
            const Platform::Vector3 p = root->GetTransform().Position();
            const Platform::Quaternion q = root->GetTransform().Rotation();
            float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            unsigned char bytes[sizeof values];
            // Hashing the raw bytes catches differences that a float comparison would miss, such
            // as 0 against -0.
            std::memcpy(bytes, values, sizeof values);
            for (unsigned char b : bytes) hash = (hash ^ b) * 16777619u;
        }
        hash ^= static_cast<uint32_t>(engine.ActiveScene().RootCount()) * 2654435761u;
        trace.push_back(hash);
    }
    return trace;
}

TEST(Determinism, TwoHeadlessRunsMatchFrameByFrame) {
    const auto first = RunAndRecord(42, 300);
    const auto second = RunAndRecord(42, 300);
    // The loop below indexes both traces by the first one's size, so a mismatch has to stop the
    // test here.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "runs part at frame " << i + 1;
    EXPECT_NE(first, RunAndRecord(7, 300));  // and the seed matters
}

TEST(RandomStream, RangesAndGuids) {
    // A fixed seed keeps the 2000 draws the same on every run, so the check that both end values
    // turn up cannot fail by chance.
    Platform::Random::InitState(1);
    bool sawMin = false;
    bool sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Platform::Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawMin |= v == -2;
        sawMax |= v == 2;
        const float f = Platform::Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(Platform::Random::Range(5, 5), 5);  // empty range

    const Platform::Guid g = Platform::Random::NewGuid();
    const std::string text = g.ToString();
    EXPECT_EQ(text.size(), 36u);
    // Index 14 follows eight digits, a hyphen, four digits and another hyphen; it holds the
    // version digit, 4 for a random GUID.
    EXPECT_EQ(text[14], '4');
    EXPECT_EQ(Platform::Guid::Parse(text), g);
    EXPECT_FALSE(Platform::Guid::Parse("not-a-guid"));
    // This text has the right length and hyphens, so it is the digits themselves that must be
    // rejected.
    EXPECT_FALSE(Platform::Guid::Parse("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz"));
}

}  // namespace
