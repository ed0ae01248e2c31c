/*
 * Puts the test settings through a load and a save, then raises the level event; without an event
 * hub the save still happens and the event is skipped.
 */
#include "framework/test.h"

#include "framework/global_events_system.h"
#include "framework/setting_test.h"
#include "platform/assets/reflection.h"

namespace Keystack::Miscellaneous {

void Test::Start() {
    SettingTest settings = SettingTest::LoadOrCreate();
    settings.SaveToJSON();
    if (auto* hub = Systems::GlobalEvents::GlobalEventsSystem::Instance())
        hub->Invoke(Systems::GlobalEvents::GlobalEventType::LevelInitialized);
}

}  // namespace Keystack::Miscellaneous

IRONVALE_REGISTER_COMPONENT(Keystack::Miscellaneous::Test)
