#pragma once
// A small plain data record kept as a JSON file: checks on a device that the data directory can
// be written and read back.

#include <cstdint>
#include <string>

#include "framework/json_serialized.h"

namespace Keystack::Miscellaneous {

struct SettingTest : JSONSerialized<SettingTest> {
    int32_t fsf = 12;
    std::string sd = "sfsd";

    static void Reflect(Platform::Reflector& r);
};

}  // namespace Keystack::Miscellaneous
