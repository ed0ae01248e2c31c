/*
 * Follows the pieces a dead unit breaks into, from the moment of death until they are gone. A unit
 * is built, placed and stepped, then told it is dead; the body it spawns holds seven rigidbodies,
 * which fly, freeze, lie, sink and switch off. The pieces land on the ground yet stay out of
 * gameplay queries. The cap and the live count span all bodies of the running engine, so one death
 * can clear away pieces of another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "customizer/dead_body.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "unit_look_fixture.h"

namespace CustomizerTesting {
namespace {

using Ironvale::DeadBody;
using Platform::Physics::Physics;
using Platform::Physics::PhysicsModule;

// Turns frame counts into seconds below, so it has to match the time one engine step advances.
constexpr float kFrame = 1.f / 60.f;

// Shipped melee units dying over a gameplay ground, in a window (pieces shown).
class DeadPieces : public UnitLook {
protected:
    void SetUp() override {
        UnitLook::SetUp();
        Platform::GameObject& ground = Platform::GameObject::Create("Ground");
        ground.SetLayer(Platform::Layers::NameToLayer("Ground"));
        // A box one unit high centred at -0.5 has its top at y = 0, the level the results of
        // Lowest are judged against.
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<Platform::Physics::BoxCollider>().SetSize({40.f, 1.f, 40.f});
    }

    DeadBody& Kill(UnitBody& body, const Platform::Vector3& at) {
        Build(body, Skins("melee"), Weapons("sword"));
        body.Root->GetTransform().SetPosition(at);
        engine->Step();
        body.Look->OnDead();
        DeadBody* dead = body.Look->SpawnedDeadBody();
        EXPECT_NE(dead, nullptr);
        return *dead;
    }

    // Six pieces and the weapon, in the order the body holds them.
    static std::vector<Platform::Physics::Rigidbody*> PiecesOf(const DeadBody& dead) {
        // The true includes switched-off pieces, so the list keeps its length and its indices
        // after pieces go.
        return dead.GetGameObject().GetComponentsInChildren<Platform::Physics::Rigidbody>(true);
    }
    // The bottom of the piece's collider.
    static float Lowest(const Platform::Physics::Rigidbody& piece) {
        return piece.GetGameObject().GetComponent<Platform::Physics::Collider>()->WorldBounds().Min.y;
    }
    static size_t Out(const DeadBody& dead) {
        size_t out = 0;
        for (const auto* piece : PiecesOf(dead)) out += piece->GetGameObject().ActiveSelf() ? 1 : 0;
        return out;
    }
};

TEST_F(DeadPieces, FlyWhereNoGameplayQuerySeesThemAndLandOnTheGround) {
    UnitBody body;
    DeadBody& dead = Kill(body, {1.f, 0.f, 2.f});
    RunSeconds(0.3f);
    ASSERT_EQ(PiecesOf(dead).size(), 7u);
    EXPECT_EQ(PhysicsModule::Current().EffectColliderCount(), 7u);
    for (const auto* piece : PiecesOf(dead)) {
        const Platform::Vector3 at = piece->GetTransform().Position();
        // The sphere is centred on the piece itself, so a piece visible to gameplay queries would
        // be found here.
        for (const auto* found : Physics::OverlapSphere(at, 0.3f)) {
            EXPECT_EQ(found->GetGameObject().Name(), "Ground") << piece->GetGameObject().Name();
        }
        // Starts 5 above the piece and looks straight down through it: the first hit has to be the
        // ground, not the piece.
        const auto hit = Physics::Raycast(at + Platform::Vector3(0.f, 5.f, 0.f), {0.f, -1.f, 0.f});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Collider->GetGameObject().Name(), "Ground") << piece->GetGameObject().Name();
    }
    RunSeconds(2.5f);
    for (const auto* piece : PiecesOf(dead)) {
        EXPECT_GT(Lowest(*piece), -0.05f) << piece->GetGameObject().Name() << " fell through";
    }
}

TEST_F(DeadPieces, TheCapTakesTheOldestPiecesAway) {
    DeadBody::SetMaxLivePieces(10);
    UnitBody first;
    UnitBody second;
    DeadBody& older = Kill(first, {-2.f, 0.f, 0.f});
    RunSeconds(0.1f);
    EXPECT_EQ(DeadBody::LivePieceCount(), 7u);
    // This makes 7 + 7 = 14 pieces against a cap of 10, so four must go. They come from the front
    // of the older body: its pieces 0 to 3 are off, 4 to 6 stay, and the newer body keeps all
    // seven.
    DeadBody& newer = Kill(second, {2.f, 0.f, 0.f});
    RunSeconds(0.1f);
    EXPECT_EQ(DeadBody::LivePieceCount(), 10u);
    EXPECT_EQ(Out(newer), 7u);
    const auto olderPieces = PiecesOf(older);
    ASSERT_EQ(olderPieces.size(), 7u);
    for (size_t i = 0; i < olderPieces.size(); ++i) {
        EXPECT_EQ(olderPieces[i]->GetGameObject().ActiveSelf(), i >= 4) << "piece " << i << " of the older body";
    }
    EXPECT_EQ(PhysicsModule::Current().EffectColliderCount(), 10u);
}

// Frame by frame: every piece freezes (its body leaves the simulation) and lies exactly where it
// froze for the lying time, then sinks and is gone within the sinking time.
TEST_F(DeadPieces, ASettledPieceIsFrozenThenSinksAndGoes) {
    UnitBody body;
    DeadBody& dead = Kill(body, {0.f, 0.f, 0.f});
    engine->Step();
    // Taken once and used through the whole run: a piece that goes is switched off, and its object
    // can still be asked.
    const auto pieces = PiecesOf(dead);
    ASSERT_EQ(pieces.size(), 7u);
    struct Seen {
        int FrozeAt = -1;
        Platform::Vector3 Where{0.f};
        float Bottom = 0.f;
        bool Sank = false;
    };
    std::vector<Seen> seen(pieces.size());
    const int frames = static_cast<int>((DeadBody::kMaxFlightSeconds + DeadBody::kLieSeconds + DeadBody::kSinkSeconds + 1.f) / kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        engine->Step();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Platform::GameObject& object = pieces[i]->GetGameObject();
            Seen& s = seen[i];
            // Still flying. A disabled rigidbody is the sign of freezing, and the place is noted
            // in that very frame as the reference for what follows.
            if (s.FrozeAt < 0) {
                ASSERT_TRUE(object.ActiveSelf()) << "piece " << i << " went before it froze";
                if (!pieces[i]->Enabled()) {
                    s.FrozeAt = frame;
                    s.Where = pieces[i]->GetTransform().Position();
                    s.Bottom = Lowest(*pieces[i]);
                }
                continue;
            }
            // Counted from each piece's own freezing. Two frames, about 0.033 s, are left out
            // before the end of lying and allowed after the end of sinking, so that a change
            // landing a frame early or late does not fail the test.
            const float lying = static_cast<float>(frame - s.FrozeAt) * kFrame;
            if (lying < DeadBody::kLieSeconds - 2.f * kFrame) {
                ASSERT_TRUE(object.ActiveSelf());
                ASSERT_EQ(pieces[i]->GetTransform().Position(), s.Where) << "piece " << i << " moved while frozen";
            } else if (object.ActiveSelf() && pieces[i]->GetTransform().Position().y < s.Where.y - 0.05f) {
                s.Sank = true;
            }
            if (lying > DeadBody::kLieSeconds + DeadBody::kSinkSeconds + 2.f * kFrame) {
                ASSERT_FALSE(object.ActiveSelf()) << "piece " << i << " is still out";
            }
        }
    }
    // The loop above passes silently over a piece that never froze or never sank, so both are
    // asked here.
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_GE(seen[i].FrozeAt, 0) << "piece " << i << " never froze";
        EXPECT_LE(static_cast<float>(seen[i].FrozeAt) * kFrame, DeadBody::kMaxFlightSeconds + 2.f * kFrame);
        EXPECT_GT(seen[i].Bottom, -0.05f) << "piece " << i << " froze below the ground";
        EXPECT_TRUE(seen[i].Sank) << "piece " << i << " vanished without sinking";
    }
    EXPECT_EQ(DeadBody::LivePieceCount(), 0u);
    EXPECT_EQ(PhysicsModule::Current().EffectColliderCount(), 0u);
    EXPECT_EQ(PhysicsModule::Current().EffectBodyCount(), 0u);
}

TEST_F(DeadPieces, TheEngineEndsWithItsPiecesAndTheirSettings) {
    DeadBody::SetMaxLivePieces(3);
    UnitBody body;
    Kill(body, {0.f, 0.f, 0.f});
    RunSeconds(0.1f);
    EXPECT_EQ(DeadBody::LivePieceCount(), 3u);
    // The old engine has to be gone before the next is made: assigning directly would build the
    // new one while the old still lived.
    engine.reset();
    engine = std::make_unique<Platform::Engine>();
    EXPECT_EQ(DeadBody::MaxLivePieces(), DeadBody::kMaxLivePieces);
    EXPECT_EQ(DeadBody::LivePieceCount(), 0u);
    EXPECT_EQ(PhysicsModule::Current().Effects(), nullptr);
}

}  // namespace
}  // namespace CustomizerTesting
