#pragma once
// Run-time state that a cloned component must not inherit (subscriptions, registrations, what the
// pointer is doing): a copy starts from the default value.

namespace Platform::UI::Detail {

template <class T>
struct Transient {
    T Value{};
    Transient() = default;
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) { return *this; }
};

}  // namespace Platform::UI::Detail
