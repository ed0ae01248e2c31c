/*
 * Registers the component and binds its one string under "key", so loaded data can fill it.
 */
#include "flow/text_key.h"

#include "platform/assets/reflection.h"

namespace Interface {

void TextKey::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("key", &TextKey::key);
}

}  // namespace Interface

IRONVALE_REGISTER_COMPONENT(Interface::TextKey)
