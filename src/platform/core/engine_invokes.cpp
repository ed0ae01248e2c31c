// Delayed and repeating calls on a component.
#include "platform/core/engine.h"

#include <algorithm>

namespace Platform {

// ---------------------------------------------------------------- delayed calls

InvokeHandle Engine::Invoke(Component& owner, std::function<void()> call, double delay, double repeat) {
    // An empty function or a destroyed owner gives a default handle and stores nothing.
    if (!call || owner._destroyed) return {};
    const uint64_t id = _nextInvokeId++;
    // The Ref tells whether the owner still exists; the raw pointer is just a key to compare, so
    // cancelling also works for an owner already flagged as destroyed. Negative delays count as
    // zero.
    _invokes.push_back(InvokeEntry{id, Ref<Component>(&owner), &owner, std::move(call), _time + std::max(delay, 0.0),
                                   repeat, ++_suspendSerial, false});
    return InvokeHandle{id};
}

// Sets a flag instead of erasing, since RunInvokes may be walking the list by index; it erases
// flagged entries at its end.
void Engine::CancelInvoke(const Component& owner, InvokeHandle handle) {
    for (auto& entry : _invokes)
        if (entry.Id == handle.Id && entry.OwnerKey == &owner) entry.Cancelled = true;
}

void Engine::CancelInvokes(const Component& owner) {
    for (auto& entry : _invokes)
        if (entry.OwnerKey == &owner) entry.Cancelled = true;
}

bool Engine::IsInvoking(const Component& owner) const {
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const InvokeEntry& e) { return e.OwnerKey == &owner && !e.Cancelled; });
}

void Engine::RunInvokes() {
    // Entries added during this pass get a higher serial and wait for the next one.
    const uint64_t passSerial = _suspendSerial;
    const size_t count = _invokes.size();
    for (size_t i = 0; i < count; ++i) {
        // Calls may add entries (reallocating the list), so re-index every time.
        if (_invokes[i].Cancelled || _invokes[i].Serial > passSerial) continue;
        Component* owner = _invokes[i].Owner.Get();
        if (owner == nullptr) {
            _invokes[i].Cancelled = true;
            continue;
        }
        // A repeating call that fell behind catches up, but never spins unbounded.
        for (int guard = 0; guard < 1000 && !_invokes[i].Cancelled && _invokes[i].Due <= _time + kClockSlack; ++guard) {
            // Called through a copy, because the call may grow the list and move the stored
            // function.
            std::function<void()> call = _invokes[i].Call;
            if (_invokes[i].Repeat > 0.0) {
                // Advances from the old Due, not from now, so the rhythm holds: Due 1.0, Repeat
                // 0.5 at time 2.2 runs three times and leaves Due at 2.5.
                _invokes[i].Due += _invokes[i].Repeat;
            } else {
                // Marked before the call, so a one-shot call no longer counts in IsInvoking while
                // it runs.
                _invokes[i].Cancelled = true;
            }
            Guard(*owner, "Invoke", call);
            if (_invokes[i].Owner.IsNull()) break;
        }
    }
    std::erase_if(_invokes, [](const InvokeEntry& e) { return e.Cancelled; });
}

}  // namespace Platform
