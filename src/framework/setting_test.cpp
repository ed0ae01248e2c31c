/*
 * Lists the record's two fields, by name, for the reflector.
 */
#include "framework/setting_test.h"

namespace Keystack::Miscellaneous {

void SettingTest::Reflect(Platform::Reflector& r) {
    r.Field("fsf", &SettingTest::fsf);
    r.Field("sd", &SettingTest::sd);
}

}  // namespace Keystack::Miscellaneous
