#include "framework/test.h"

#include "framework/setting_test.h"
#include "platform/assets/reflection.h"

namespace Keystack::Miscellaneous {

void Test::Start() {
    SettingTest settings = SettingTest::LoadOrCreate();
    settings.SaveToJSON();
    // LevelInitialized goes out through the global events hub once the game has one.
}

}  // namespace Keystack::Miscellaneous

IRONVALE_REGISTER_COMPONENT(Keystack::Miscellaneous::Test)
