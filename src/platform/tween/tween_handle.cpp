/*
 * Carries a tween from its first step to its end, and lets handles steer it. Advance adds time and
 * calls Seek, which begins the tween on first use and applies its eased progress; Complete then
 * runs the callback. Finished is the flag they share: once it is set, Advance and Kill do nothing
 * and the setters have no effect. Handles hold weak references, so they do not keep a tween alive.
 */
#include "platform/tween/tween_handle.h"

#include <algorithm>
#include <utility>

namespace Platform::Tween {

namespace Detail {

bool TweenCore::Seek(double time) {
    if (!TargetAlive()) return false;
    // Begin waits for the first Seek, so a tween appended to a sequence starts from where the one
    // before it left off.
    if (!Begun) {
        Begun = true;
        if (!Begin()) return false;
    }
    Apply(Progress(time));
    return true;
}

float TweenCore::Progress(double time) const {
    // A duration of zero counts as fully played, which also avoids dividing by it. Otherwise 0.5 s
    // into 2 s gives 0.25.
    const float linear = Duration <= 0.f ? 1.f : static_cast<float>(std::clamp(time / Duration, 0.0, 1.0));
    return EaseCurve ? EaseCurve->Evaluate(linear) : Evaluate(EaseType, linear);
}

void Advance(TweenCore& tween, double deltaTime) {
    if (tween.Finished) return;
    if (!tween.Alive()) {
        tween.Finished = true;
        return;
    }
    tween.Elapsed += deltaTime;
    // Within the slack of the end counts as the end, and lands exactly on it.
    const bool reached = tween.Elapsed + kTimeSlack >= tween.Duration;
    if (!tween.Seek(reached ? static_cast<double>(tween.Duration) : tween.Elapsed)) {
        tween.Finished = true;
        return;
    }
    // A setter or a child's callback may have killed it meanwhile.
    if (!tween.Finished && reached) Complete(tween);
}

void Complete(TweenCore& tween) {
    // Set before the callback runs, so a Kill made from inside it does nothing.
    tween.Finished = true;
    // Moved out first: the callback may give this tween a new callback or drop the last handle.
    std::function<void()> callback = std::exchange(tween.Completed, nullptr);
    if (callback) callback();
}

// With `complete`, the tween jumps to its final value and its callback runs. Without it, or when
// the tween is no longer alive or its Seek fails, it stops where it is and no callback runs.
void Kill(TweenCore& tween, bool complete) {
    if (tween.Finished) return;
    if (complete && tween.Alive()) {
        tween.Elapsed = tween.Duration;
        if (tween.Seek(tween.Duration)) {
            if (!tween.Finished) Complete(tween);
            return;
        }
    }
    tween.Finished = true;
}

}  // namespace Detail

std::shared_ptr<Detail::TweenCore> TweenHandle::Lock() const {
    auto core = _core.lock();
    return core && !core->Finished ? core : nullptr;
}

bool TweenHandle::IsActive() const { return Lock() != nullptr; }

float TweenHandle::Duration() const {
    auto core = _core.lock();
    return core ? core->Duration : 0.f;
}

float TweenHandle::Elapsed() const {
    auto core = _core.lock();
    // Advance adds whole steps, so the stored time can pass the end: a 1 s tween stepped to 1.02
    // reads as 1.
    return core ? static_cast<float>(std::min(core->Elapsed, static_cast<double>(core->Duration))) : 0.f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto core = Lock()) {
        core->EaseType = ease;
        // Progress prefers a curve over the ease, so an earlier curve must go for the new ease to
        // count.
        core->EaseCurve.reset();
    }
    return *this;
}

TweenHandle& TweenHandle::SetCurve(const Curve& curve) {
    if (auto core = Lock()) core->EaseCurve = std::make_shared<const Curve>(curve);
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(UpdateMode mode) {
    if (auto core = Lock()) core->Update = mode;
    return *this;
}

TweenHandle& TweenHandle::SetLink(const Object& owner) {
    if (auto core = Lock()) {
        core->Link = Ref<const Object>(owner);
        core->Linked = true;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto core = Lock()) core->Completed = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto core = Lock()) Detail::Kill(*core, complete);
}

}  // namespace Platform::Tween
