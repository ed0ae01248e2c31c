#pragma once
// Advances every tween: scaled and unscaled ones in the frame's module update, fixed-step ones
// after each physics step. Added to the engine on first use, so code just makes tweens.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween_handle.h"

namespace Platform::Tween {

class TweenModule final : public EngineModule {
public:
    // The current engine's module, added if missing; null (with an error line) with no engine.
    [[nodiscard]] static TweenModule* Ensure();

    void Update(float deltaTime, float unscaledDeltaTime) override;
    void AfterFixedStep(float fixedDelta) override;

    // Starts playing a new tween on the next update of its clock.
    TweenHandle Add(std::shared_ptr<Detail::TweenCore> tween);
    // Every tween stops; with `complete` each jumps to its end and runs its callback, in start order.
    void KillAll(bool complete = false);
    // Top-level tweens still playing (a sequence counts once).
    [[nodiscard]] size_t ActiveCount() const;

private:
    void Run(UpdateMode mode, double deltaTime);
    void Compact();

    std::vector<std::shared_ptr<Detail::TweenCore>> _tweens;
    bool _running = false;
};

}  // namespace Platform::Tween
