#pragma once
// Tells the layout group above how big this child wants to be, or to leave it alone.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::UI {

class LayoutElement final : public Component {
public:
    IRONVALE_COMPONENT(LayoutElement, Component)

    static void Reflect(Reflector& r);

    [[nodiscard]] bool IgnoreLayout() const { return ignoreLayout; }
    void SetIgnoreLayout(bool value) { ignoreLayout = value; }
    // Negative: not given, the child's own size is used.
    [[nodiscard]] float PreferredWidth() const { return preferredWidth; }
    [[nodiscard]] float PreferredHeight() const { return preferredHeight; }
    void SetPreferredWidth(float value) { preferredWidth = value; }
    void SetPreferredHeight(float value) { preferredHeight = value; }

private:
    bool ignoreLayout = false;
    float preferredWidth = -1.f;
    float preferredHeight = -1.f;
};

}  // namespace Platform::UI
