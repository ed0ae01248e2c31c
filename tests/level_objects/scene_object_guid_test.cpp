/*
 * Checks how identifiers of scene objects are kept, replaced, looked up and withdrawn. An object
 * is given its identifier before its first frame; engine->Step() runs that frame, in which the
 * object registers with the static manager that searches consult. A search may come before its
 * object and leave callbacks for its arrival and its removal. The registry is shared by the whole
 * process, so the tests rely on the fixture to empty it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_objects/scene_object_guid.h"
#include "level_objects/scene_object_guid_manager.h"
#include "platform/core/game_object.h"
#include "pool_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::SceneObjectGuid;
using Ironvale::SceneObjectGuidManager;
using Platform::GameObject;
using Platform::Guid;

struct Guids : testing::Test, PoolWorld {
    // An object holding `guid` (empty: none saved); it registers on the next frame.
    static SceneObjectGuid& Place(const std::string& name, const Guid& guid) {
        // The object is live at once, but registering waits for its first frame, so setting the
        // identifier after adding the component is still in time.
        SceneObjectGuid& component = GameObject::Create(name).AddComponent<SceneObjectGuid>();
        component.SetGuid(guid);
        return component;
    }
};

TEST_F(Guids, SavedIdentifiersAreKeptAndClashesGetAFreshOne) {
    const Guid saved = MakeGuid(42);
    SceneObjectGuid& none = Place("Fresh", Guid{});
    // Placing order decides the clash: First keeps 42 and Second, placed later, has to change.
    SceneObjectGuid& first = Place("First", saved);
    SceneObjectGuid& second = Place("Second", saved);
    engine->Step();
    EXPECT_FALSE(none.GetGuid().IsEmpty()) << "an object with none gets one at its first frame";
    EXPECT_EQ(first.GetGuid(), saved);
    EXPECT_NE(second.GetGuid(), saved) << "the later of two equal identifiers takes a new one";
    EXPECT_FALSE(second.GetGuid().IsEmpty());
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(saved), &first.GetGameObject());
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(second.GetGuid()), &second.GetGameObject());
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(none.GetGuid()), &none.GetGameObject());
}

TEST_F(Guids, ForcedCreationReplacesTheIdentifier) {
    SceneObjectGuid& object = Place("Gate", MakeGuid(5));
    engine->Step();
    // No Step follows: the registry must already find the object under its new identifier when the
    // call returns.
    object.CreateGuid(true);
    EXPECT_NE(object.GetGuid(), MakeGuid(5));
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(object.GetGuid()), &object.GetGameObject());
}

TEST_F(Guids, ASearchBeforeTheObjectStartsHearsWhenItRegistersAndWhenItGoes) {
    const Guid guid = MakeGuid(7);
    std::vector<GameObject*> added;
    int removed = 0;
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(guid, [&](GameObject* o) { added.push_back(o); },
                                                         [&] { ++removed; }),
              nullptr);
    SceneObjectGuid& object = Place("Button", guid);
    engine->Step();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], &object.GetGameObject());
    EXPECT_EQ(object.GetGuid(), guid) << "a waiting search is no clash";

    // A later search finds it at once and joins the callbacks.
    int removedLater = 0;
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(guid, nullptr, [&] { ++removedLater; }), &object.GetGameObject());

    Platform::Object::Destroy(&object.GetGameObject());
    engine->Step();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(removedLater, 1);
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(guid), nullptr);
    // These two calls come on top of the object's own removal, and 7 must still be listed a single
    // time.
    SceneObjectGuidManager::Remove(guid);
    SceneObjectGuidManager::Remove(guid);
    const std::vector<Guid>& gone = SceneObjectGuidManager::GetRemovedGUIDs();
    ASSERT_EQ(gone.size(), 1u) << "each identifier is listed once";
    EXPECT_EQ(gone[0], guid);
}

TEST_F(Guids, LockedRegistrationAcceptsEverythingAndCleanupUnlocks) {
    const Guid guid = MakeGuid(9);
    // Locked before the Step, because that is where both objects would register and the clash over
    // 9 would be noticed.
    SceneObjectGuidManager::LockAfterSceneLoaded();
    SceneObjectGuid& first = Place("First", guid);
    SceneObjectGuid& second = Place("Second", guid);
    engine->Step();
    EXPECT_EQ(second.GetGuid(), guid) << "no clash is seen while locked";
    EXPECT_EQ(SceneObjectGuidManager::SearchObjectByGUID(guid), nullptr) << "nothing registered";

    SceneObjectGuidManager::Cleanup();
    // Both objects have already had their first frame, so they are added by hand here. First takes
    // 9, which is why Second, holding the same 9, is turned away.
    EXPECT_TRUE(SceneObjectGuidManager::Add(first));
    EXPECT_FALSE(SceneObjectGuidManager::Add(second)) << "unlocked again: a different live object is refused";
    EXPECT_TRUE(SceneObjectGuidManager::Add(first)) << "the same object again is fine";
    // A refused Add is not a removal, so nothing is listed.
    EXPECT_TRUE(SceneObjectGuidManager::GetRemovedGUIDs().empty());
}

}  // namespace
}  // namespace LevelObjectsTesting
