/*
 * Lays tweens out on one timeline and plays them from it. Append, Join and AppendInterval give out
 * start times and lengthen Duration, and Accept or a like check refuses them once play has begun.
 * Seek then turns the sequence's time into each child's local time, and finishes children as they
 * reach their ends.
 */
#include "platform/tween/sequence.h"

#include <algorithm>

#include "platform/core/log.h"

namespace Platform::Tween {

namespace Detail {

// Children are visited in the order they were added, so a large step carries one to its end and
// completes it before the next begins. With two appended tweens of 1 s, a jump to 1.5 finishes the
// first and puts the second at 0.5.
bool SequenceCore::Seek(double time) {
    Begun = true;
    // By index: a child's callback may kill, but never add to, a started sequence.
    for (size_t i = 0; i < Children.size(); ++i) {
        Entry& entry = Children[i];
        TweenCore& child = *entry.Tween;
        if (child.Finished || time + kTimeSlack < entry.Start) continue;
        if (!child.Alive()) {
            child.Finished = true;  // its object went: the rest of the sequence plays on
            continue;
        }
        // The slack can let a child in slightly before its start, where the difference would be
        // negative.
        child.Elapsed = std::max(time - entry.Start, 0.0);
        const bool reached = child.Elapsed + kTimeSlack >= child.Duration;
        if (!child.Seek(reached ? static_cast<double>(child.Duration) : child.Elapsed)) {
            child.Finished = true;
            continue;
        }
        // The child's own Seek may have led to its being killed, and a killed tween must not run
        // its completion callback here.
        if (!child.Finished && reached) Complete(child);
        if (Finished) return true;  // a callback killed the whole sequence
    }
    return true;
}

}  // namespace Detail

bool Sequence::Accept(const TweenHandle& tween, std::shared_ptr<Detail::SequenceCore>& sequence,
                      std::shared_ptr<Detail::TweenCore>& child) const {
    sequence = _sequence.lock();
    child = tween.Lock();
    if (!sequence || sequence->Finished) {
        Log::Error("Tween sequence: cannot add to a sequence that has ended");
        return false;
    }
    if (sequence->Begun || sequence->Elapsed > 0.0) {
        Log::Error("Tween sequence: cannot add to a sequence that has started playing");
        return false;
    }
    if (!child) {
        Log::Error("Tween sequence: the tween to add has ended or was never made");
        return false;
    }
    // The child must be fresh and unowned, so it cannot sit in two sequences, and a sequence
    // cannot hold itself.
    if (child == sequence || child->Owned || child->Begun || child->Elapsed > 0.0) {
        Log::Error("Tween sequence: the tween to add has started playing or belongs to a sequence");
        return false;
    }
    return true;
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    std::shared_ptr<Detail::SequenceCore> sequence;
    std::shared_ptr<Detail::TweenCore> child;
    if (!Accept(tween, sequence, child)) return *this;
    child->Owned = true;
    // The old end is the new start: after a 2 s tween and a 0.5 s interval, the next one starts at
    // 2.5.
    const double start = sequence->Duration;
    sequence->Children.push_back({child, start});
    sequence->LastStart = start;
    sequence->Duration = static_cast<float>(start + child->Duration);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    std::shared_ptr<Detail::SequenceCore> sequence;
    std::shared_ptr<Detail::TweenCore> child;
    if (!Accept(tween, sequence, child)) return *this;
    child->Owned = true;
    const double start = sequence->LastStart;
    sequence->Children.push_back({child, start});
    // A shorter joined tween leaves the length alone. With LastStart 2 and Duration 5, joining 1 s
    // keeps 5 and joining 4 s makes it 6.
    sequence->Duration = static_cast<float>(std::max<double>(sequence->Duration, start + child->Duration));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto sequence = _sequence.lock();
    if (!sequence || sequence->Finished || sequence->Begun) {
        Log::Error("Tween sequence: cannot add an interval to a sequence that has started or ended");
        return *this;
    }
    // Written as a negated test so that NaN is refused too.
    if (!(seconds >= 0.f)) {
        Log::Error(Format("Tween sequence: interval |{0}| must not be negative", seconds));
        return *this;
    }
    // A Join after an interval therefore starts with the pause, not after it.
    sequence->LastStart = sequence->Duration;
    sequence->Duration += seconds;
    return *this;
}

}  // namespace Platform::Tween
