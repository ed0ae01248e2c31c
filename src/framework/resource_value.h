#pragma once
// A resource kind and an amount, as the binding actions name them in content:
// {"resourceType": "Currency", "value": 10}. The kind is the resource's class name; the default,
// "Resource", names no concrete kind.

#include <cstdint>
#include <string>

#include "platform/assets/reflection.h"

namespace Keystack::Systems::Resources {

struct ResourceValue {
    std::string resourceType = "Resource";
    int32_t value = 0;

    static void Reflect(Platform::Reflector& r);
};

}  // namespace Keystack::Systems::Resources
