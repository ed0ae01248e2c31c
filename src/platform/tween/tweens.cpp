/*
 * Makes tweens that write into a transform or through a getter and setter, and hands them to the
 * TweenModule. The factories for single tweens check their arguments, build a core and pass it to
 * Start, which sets the duration and registers it. From then on Begin captures the start value
 * when the tween first plays, and Apply writes the blend for each eased progress. Refused
 * arguments or a missing engine give an empty handle.
 */
#include "platform/tween/tweens.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/log.h"
#include "platform/tween/tween_module.h"

namespace Platform::Tween {

namespace {

// Unclamped, so Back and Elastic eases overshoot; exact at both ends.
template <class T>
T Mix(const T& a, const T& b, float t) {
    // Rounding can make a + (b - a) miss b: with floats a = 1e8 and b = 1 it gives 0. Past the end
    // the blend simply continues: from 2 to 6, t = 1.1 gives 6.4.
    if (t == 1.f) return b;
    return a + (b - a) * t;
}

// Tweens that write into a transform; they die with it.
class TransformTween : public Detail::TweenCore {
public:
    explicit TransformTween(Transform& target) : Target(target) {}
    // Begin and Apply in the derived tweens dereference Target without a test of their own, so
    // this has to hold before either is called.
    [[nodiscard]] bool TargetAlive() const override { return !Target.IsNull(); }
    Ref<Transform> Target;
};

class MoveTween final : public TransformTween {
public:
    MoveTween(Transform& target, const Vector3& end, bool local) : TransformTween(target), _end(end), _local(local) {}
    bool Begin() override {
        // Read in the same space that Apply writes, since mixing local and world values would make
        // the object jump on its first step under a moved parent.
        _start = _local ? Target->LocalPosition() : Target->Position();
        return true;
    }
    void Apply(float t) override {
        const Vector3 p = Mix(_start, _end, t);
        if (_local) Target->SetLocalPosition(p);
        else Target->SetPosition(p);
    }

private:
    Vector3 _start{0.f};
    Vector3 _end;
    bool _local;
};

class RotateTween final : public TransformTween {
public:
    RotateTween(Transform& target, const Vector3& endEuler, RotateMode mode, bool local)
        : TransformTween(target), _endEuler(endEuler), _endRotation(Math::Euler(endEuler)), _mode(mode), _local(local) {}
    bool Begin() override {
        _start = _local ? Target->LocalRotation() : Target->Rotation();
        // Taken from the quaternion, which cannot hold whole turns, so spins the transform made
        // earlier are not counted.
        _startEuler = Math::ToEuler(_start);
        return true;
    }
    // KeepTurns blends the angles, so whole turns survive: from y = 0 to 1800, t = 0.5 gives 900,
    // two and a half turns. The slerp path blends rotations, and there 1800 and 0 are the same
    // one, so nothing would turn.
    void Apply(float t) override {
        Quaternion q;
        if (t == 1.f) q = _endRotation;  // land exactly on the end, whatever the path
        else if (_mode == RotateMode::KeepTurns) q = Math::Euler(Mix(_startEuler, _endEuler, t));
        else q = glm::slerp(_start, _endRotation, t);
        if (_local) Target->SetLocalRotation(q);
        else Target->SetRotation(q);
    }

private:
    Quaternion _start = Math::Identity();
    Vector3 _startEuler{0.f};
    Vector3 _endEuler;
    // The same end as _endEuler, converted once. Whole turns are lost in the conversion, which is
    // why the angles are kept beside it.
    Quaternion _endRotation;
    RotateMode _mode;
    bool _local;
};

class ScaleTween final : public TransformTween {
public:
    ScaleTween(Transform& target, const Vector3& end) : TransformTween(target), _end(end) {}
    bool Begin() override {
        _start = Target->LocalScale();
        return true;
    }
    void Apply(float t) override { Target->SetLocalScale(Mix(_start, _end, t)); }

private:
    Vector3 _start{1.f};
    Vector3 _end;
};

class JumpTween final : public TransformTween {
public:
    JumpTween(Transform& target, const Vector3& end, float height, int32_t count)
        : TransformTween(target), _end(end), _height(height), _count(count) {}
    bool Begin() override {
        _start = Target->Position();
        return true;
    }
    // With two hops of height 3, t = 0.25 gives phase 0.5 and hop 0.5, so y gains 3 * 4 * 0.25 =
    // 3, the top of the first hop. At t = 0.5 the phase is 1 and hop is 0, back on the straight
    // line.
    void Apply(float t) override {
        Vector3 p = Mix(_start, _end, t);
        // Each hop is a parabola over its share of the progress: 0 at both feet, the height midway.
        const float phase = t * static_cast<float>(_count);
        const float hop = phase - std::floor(phase);
        // An overshooting ease follows the bare line outside 0..1. Without this test, t = 1.1 with
        // two hops would give hop 0.2 and begin a third arc.
        if (t > 0.f && t < 1.f) p.y += _height * 4.f * hop * (1.f - hop);
        Target->SetPosition(p);
    }

private:
    Vector3 _start{0.f};
    Vector3 _end;
    float _height;
    int32_t _count;
};

class LookAtTween final : public TransformTween {
public:
    LookAtTween(Transform& target, const Vector3& point, AxisConstraint constraint, const Vector3& up)
        : TransformTween(target), _point(point), _constraint(constraint), _up(up) {}
    // The end rotation is worked out once, from where the transform stands when the tween first
    // plays. If it moves during the turn, the aim is not corrected.
    bool Begin() override {
        _start = Target->Rotation();
        Vector3 direction = _point - Target->Position();
        // Dropping one component leaves a direction in the plane across that axis: with Y, (3, 4,
        // 0) becomes (3, 0, 0), so a point higher up adds no pitch.
        switch (_constraint) {
            case AxisConstraint::X: direction.x = 0.f; break;
            case AxisConstraint::Y: direction.y = 0.f; break;
            case AxisConstraint::Z: direction.z = 0.f; break;
            case AxisConstraint::None: break;
        }
        // Already there, or straight along the constraint axis: keep facing as it is.
        _end = glm::length2(direction) < Math::Epsilon ? _start : Math::LookRotation(direction, _up);
        return true;
    }
    void Apply(float t) override { Target->SetRotation(t == 1.f ? _end : glm::slerp(_start, _end, t)); }

private:
    Vector3 _point;
    AxisConstraint _constraint;
    Vector3 _up;
    Quaternion _start = Math::Identity();
    Quaternion _end = Math::Identity();
};

// Inherits the TargetAlive that returns true, so only a link can end it early when an object dies.
// Without one, the functions are called until the tween completes or is killed, and whatever they
// capture must last that long.
template <class T>
class ValueTween final : public Detail::TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}
    bool Begin() override {
        _start = _getter();
        return true;
    }
    void Apply(float t) override {
        // Integers are blended as doubles: a float cannot hold every int32_t, and _end - _start
        // could overflow in int32_t. From 0 to 10, t = 0.26 gives 2.6, which is written as 3.
        if constexpr (std::is_same_v<T, int32_t>) {
            const double v = _start + (static_cast<double>(_end) - _start) * static_cast<double>(t);
            _setter(static_cast<int32_t>(std::lround(v)));
        } else {
            _setter(Mix(_start, _end, t));
        }
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end;
};

class AlphaTween final : public Detail::TweenCore {
public:
    AlphaTween(std::function<Color()> getter, std::function<void(Color)> setter, float end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}
    bool Begin() override {
        _start = _getter().a;
        return true;
    }
    // Only the alpha is fixed by Begin. Colour changes made elsewhere during the fade are kept,
    // while an alpha set between steps is overwritten by the next one.
    void Apply(float t) override {
        Color c = _getter();
        c.a = Mix(_start, _end, t);
        _setter(c);
    }

private:
    std::function<Color()> _getter;
    std::function<void(Color)> _setter;
    float _start = 0.f;
    float _end;
};

// Infinity would pass the >= 0 test, so isfinite is needed as well. Zero is accepted, and `what`
// only names the factory in the error line.
bool ValidDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0.f) return true;
    Log::Error(Format("Tween {0}: duration |{1}| must be zero or more seconds", what, duration));
    return false;
}

// The duration is set before Add, so the module never lists a single tween without it. With no
// engine the core is dropped here, together with the functions it holds.
TweenHandle Start(std::shared_ptr<Detail::TweenCore> tween, float duration) {
    TweenModule* module = TweenModule::Ensure();
    if (module == nullptr) return {};
    tween->Duration = duration;
    return module->Add(std::move(tween));
}

}  // namespace

TweenHandle Move(Transform& target, const Vector3& end, float duration) {
    if (!ValidDuration(duration, "Move")) return {};
    return Start(std::make_shared<MoveTween>(target, end, false), duration);
}

TweenHandle LocalMove(Transform& target, const Vector3& end, float duration) {
    if (!ValidDuration(duration, "LocalMove")) return {};
    return Start(std::make_shared<MoveTween>(target, end, true), duration);
}

TweenHandle Rotate(Transform& target, const Vector3& endEuler, float duration, RotateMode mode) {
    if (!ValidDuration(duration, "Rotate")) return {};
    return Start(std::make_shared<RotateTween>(target, endEuler, mode, false), duration);
}

TweenHandle LocalRotate(Transform& target, const Vector3& endEuler, float duration, RotateMode mode) {
    if (!ValidDuration(duration, "LocalRotate")) return {};
    return Start(std::make_shared<RotateTween>(target, endEuler, mode, true), duration);
}

TweenHandle LocalScale(Transform& target, const Vector3& end, float duration) {
    if (!ValidDuration(duration, "LocalScale")) return {};
    return Start(std::make_shared<ScaleTween>(target, end), duration);
}

TweenHandle Jump(Transform& target, const Vector3& end, float jumpHeight, int32_t jumpCount, float duration) {
    if (!ValidDuration(duration, "Jump")) return {};
    // A count of 0 would hold the phase at 0 and flatten the path into a plain move, so it is
    // refused instead.
    if (jumpCount < 1) {
        Log::Error(Format("Tween Jump: jump count |{0}| must be at least 1", jumpCount));
        return {};
    }
    return Start(std::make_shared<JumpTween>(target, end, jumpHeight, jumpCount), duration);
}

TweenHandle LookAt(Transform& target, const Vector3& worldPoint, float duration, AxisConstraint constraint,
                   const Vector3& up) {
    if (!ValidDuration(duration, "LookAt")) return {};
    return Start(std::make_shared<LookAtTween>(target, worldPoint, constraint, up), duration);
}

// type_identity_t keeps the getter and setter out of deduction, so T comes from `end` alone and
// lambdas can convert to std::function. An end of 5.f makes a float tween, and 5 an integer one
// that rounds.
template <TweenValue T>
TweenHandle To(const Object* owner, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    if (!ValidDuration(duration, "To")) return {};
    if (!getter || !setter) {
        Log::Error("Tween To: needs both a getter and a setter");
        return {};
    }
    TweenHandle handle = Start(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end), duration);
    // If Start found no engine the handle is empty and SetLink does nothing, so no test is needed
    // here.
    if (owner != nullptr) handle.SetLink(*owner);
    return handle;
}

// The body of To is defined only in this source file, so each type that TweenValue allows needs an
// instantiation here. A type added to the concept alone would compile for callers and then fail to
// link.
template TweenHandle To<float>(const Object*, std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle To<int32_t>(const Object*, std::function<int32_t()>, std::function<void(int32_t)>, int32_t,
                                 float);
template TweenHandle To<Vector2>(const Object*, std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                 float);
template TweenHandle To<Vector3>(const Object*, std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                 float);
template TweenHandle To<Vector4>(const Object*, std::function<Vector4()>, std::function<void(Vector4)>, Vector4,
                                 float);

TweenHandle ToAlpha(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
                    float endAlpha, float duration) {
    if (!ValidDuration(duration, "ToAlpha")) return {};
    if (!getter || !setter) {
        Log::Error("Tween ToAlpha: needs both a getter and a setter");
        return {};
    }
    TweenHandle handle = Start(std::make_shared<AlphaTween>(std::move(getter), std::move(setter), endAlpha), duration);
    if (owner != nullptr) handle.SetLink(*owner);
    return handle;
}

Sequence NewSequence() {
    TweenModule* module = TweenModule::Ensure();
    if (module == nullptr) return {};
    auto core = std::make_shared<Detail::SequenceCore>();
    // Goes straight to Add, since an empty sequence has no duration to check or set. The pointer
    // is copied, not moved, because the handle below is still made from it.
    module->Add(core);
    return Sequence(core);
}

}  // namespace Platform::Tween
