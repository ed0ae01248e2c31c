#pragma once
// One running tween and the handle game code keeps to it. Tweens are owned by the TweenModule;
// a handle is weak: once the tween completes or is killed it reads inactive and every call on it
// does nothing.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"

namespace Platform::Tween {

// Which clock advances a tween.
enum class UpdateMode : int32_t {
    Scaled = 0,    // the frame's scaled time, after Update (the default)
    Fixed = 1,     // each fixed step, after physics
    Unscaled = 2,  // the frame's unscaled time: runs while the game is paused
};

namespace Detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Reads the start values, once, when the tween first plays; false when its target is gone.
    virtual bool Begin() { return true; }
    // Writes the value at eased progress (0 start, 1 end; Back and Elastic go beyond).
    virtual void Apply(float progress) = 0;
    // What the tween writes into still exists (the link is checked apart).
    [[nodiscard]] virtual bool TargetAlive() const { return true; }
    // Puts the tween `time` seconds from its start (0..Duration); false when the target is gone.
    virtual bool Seek(double time);

    [[nodiscard]] bool Alive() const { return TargetAlive() && (!Linked || !Link.IsNull()); }
    [[nodiscard]] float Progress(double time) const;

    float Duration = 0.f;
    Ease EaseType = DefaultEase;
    std::shared_ptr<const Curve> EaseCurve;  // replaces the ease when set
    UpdateMode Update = UpdateMode::Scaled;
    std::function<void()> Completed;
    Ref<const Object> Link;
    bool Linked = false;
    double Elapsed = 0.0;
    bool Begun = false;
    bool Finished = false;  // completed or killed: never runs again
    bool Owned = false;     // inside a sequence, which drives it
};

// Slack when comparing accumulated time with a duration, so 60 steps of 1/60 s end a 1 s tween.
inline constexpr double kTimeSlack = 1e-6;

void Advance(TweenCore& tween, double deltaTime);
// Marks it finished and runs its completion callback.
void Complete(TweenCore& tween);
void Kill(TweenCore& tween, bool complete);

}  // namespace Detail

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const std::shared_ptr<Detail::TweenCore>& core) : _core(core) {}

    // Still playing: neither completed nor killed (nor died with its object).
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] float Duration() const;
    // Seconds played so far.
    [[nodiscard]] float Elapsed() const;

    TweenHandle& SetEase(Ease ease);
    // A curve over 0..1 in place of the ease.
    TweenHandle& SetCurve(const Curve& curve);
    // Ignored for a tween inside a sequence: the sequence's clock drives it.
    TweenHandle& SetUpdate(UpdateMode mode);
    // Ties the tween to an object: when that object is destroyed the tween dies, without its
    // completion callback. Tweens of a transform are tied to it already.
    TweenHandle& SetLink(const Object& owner);
    // Runs once when the tween reaches its end (or is killed with completing).
    TweenHandle& OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete` it first jumps to its end value and runs its callback.
    void Kill(bool complete = false);

protected:
    friend class Sequence;
    [[nodiscard]] std::shared_ptr<Detail::TweenCore> Lock() const;
    std::weak_ptr<Detail::TweenCore> _core;
};

}  // namespace Platform::Tween
