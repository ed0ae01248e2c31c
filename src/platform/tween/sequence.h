#pragma once
// Tweens played one after another (Append) or together (Join) on one clock. The sequence drives
// its children: their own update modes are ignored, and each child reads its start values when
// its turn comes, so appended moves chain from where the previous one ended.

#include <memory>
#include <vector>

#include "platform/tween/tween_handle.h"

namespace Platform::Tween {

namespace Detail {

class SequenceCore final : public TweenCore {
public:
    struct Entry {
        std::shared_ptr<TweenCore> Tween;
        double Start = 0.0;
    };

    void Apply(float) override {}
    bool Seek(double time) override;

    std::vector<Entry> Children;
    double LastStart = 0.0;  // where a Join places its tween
};

}  // namespace Detail

class Sequence : public TweenHandle {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<Detail::SequenceCore>& core) : TweenHandle(core), _sequence(core) {}

    // Places the tween after everything so far. A tween that has started playing, is in another
    // sequence or has ended is refused with an error line; so is adding to a sequence that has started.
    Sequence& Append(const TweenHandle& tween);
    // Places the tween at the start of the last appended (or joined) one, running alongside.
    Sequence& Join(const TweenHandle& tween);
    // A pause of `seconds` after everything so far.
    Sequence& AppendInterval(float seconds);

private:
    bool Accept(const TweenHandle& tween, std::shared_ptr<Detail::SequenceCore>& sequence,
                std::shared_ptr<Detail::TweenCore>& child) const;

    std::weak_ptr<Detail::SequenceCore> _sequence;
};

}  // namespace Platform::Tween
