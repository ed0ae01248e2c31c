/*
 * Registers the component and names its three fields for reflection; layout groups read the values
 * through the getters in CollectChildren and PreferredSizeOf.
 */
#include "platform/ui/layout_element.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::LayoutElement)

namespace Platform::UI {

void LayoutElement::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    r.Field("preferredWidth", &LayoutElement::preferredWidth);
    r.Field("preferredHeight", &LayoutElement::preferredHeight);
}

}  // namespace Platform::UI
