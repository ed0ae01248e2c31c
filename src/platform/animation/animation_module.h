#pragma once
// Advances every enabled Animator once a frame, after Update, on the scaled frame clock, then
// raises the animation events of that frame in the order they were passed. Added to the engine
// by the first animator that is enabled.

#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

namespace Platform::Animation {

class AnimationModule final : public EngineModule {
public:
    // The current engine's module, added if missing; null (with an error line) with no engine.
    [[nodiscard]] static AnimationModule* Ensure();

    void Update(float deltaTime, float unscaledDeltaTime) override;

    void Add(Animator& animator);
    void Remove(const Animator& animator);
    [[nodiscard]] size_t Count() const;

private:
    std::vector<Ref<Animator>> _animators;  // in the order they were enabled
    std::vector<Detail::PendingEvent> _events;
    bool _running = false;
};

}  // namespace Platform::Animation
