/*
 * Awake marks the object to survive scene loads, but only while the reflected _keepAlive flag is
 * set, as it is by default.
 */
#include "framework/keep_alive.h"

#include "platform/assets/reflection.h"

namespace Keystack::Miscellaneous {

void KeepAlive::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_keepAlive", &KeepAlive::_keepAlive);
}

void KeepAlive::Awake() {
    if (_keepAlive) DontDestroyOnLoad(&GetGameObject());
}

}  // namespace Keystack::Miscellaneous

IRONVALE_REGISTER_COMPONENT(Keystack::Miscellaneous::KeepAlive)
