#pragma once
// Multicast callbacks. Handlers run synchronously in subscription order. A handler may subscribe
// or unsubscribe anyone (itself included) while the event runs: removed handlers that have not
// run yet are skipped, handlers added during a call first run on the next call.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <typeinfo>
#include <utility>

namespace Platform {

struct Subscription {
    uint64_t Id = 0;
    [[nodiscard]] bool IsValid() const { return Id != 0; }
    explicit operator bool() const { return IsValid(); }
    friend bool operator==(const Subscription&, const Subscription&) = default;
};

namespace Detail {
uint64_t NextSubscriptionId();

// Identity of "this method on this object", so the same pair can be removed again.
struct MethodKey {
    const void* Object = nullptr;
    const std::type_info* Type = nullptr;
    std::array<unsigned char, 16> Bytes{};

    template <class C, class M>
    static MethodKey Of(const C* object, M method) {
        static_assert(sizeof(M) <= 16, "member function pointer larger than expected");
        MethodKey key;
        key.Object = object;
        key.Type = &typeid(M);
        std::memcpy(key.Bytes.data(), &method, sizeof(M));
        return key;
    }
    [[nodiscard]] bool operator==(const MethodKey& other) const {
        return Object == other.Object && Type != nullptr && other.Type != nullptr && *Type == *other.Type &&
               Bytes == other.Bytes;
    }
};
}  // namespace Detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Handlers belong to the object they were added to: a copied object starts with none.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    Subscription Subscribe(Handler handler) { return Add(nullptr, {}, std::move(handler)); }
    Subscription Subscribe(const void* owner, Handler handler) { return Add(owner, {}, std::move(handler)); }

    // Subscribes object->method; Unsubscribe(object, method) removes it again.
    template <class C>
    Subscription Subscribe(C* object, void (C::*method)(Args...)) {
        return Add(object, Detail::MethodKey::Of(object, method),
                   [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
    }

    void Unsubscribe(Subscription subscription) {
        if (!subscription) return;
        for (auto& entry : _entries)
            if (entry.Alive && entry.Id == subscription.Id) Remove(entry);
        CompactIfIdle();
    }

    // Removes the most recent subscription of object->method, as removing a delegate does.
    template <class C>
    void Unsubscribe(C* object, void (C::*method)(Args...)) {
        const auto key = Detail::MethodKey::Of(object, method);
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if (it->Alive && it->Key == key) {
                Remove(*it);
                break;
            }
        }
        CompactIfIdle();
    }

    void UnsubscribeAll(const void* owner) {
        for (auto& entry : _entries)
            if (entry.Alive && entry.Owner == owner) Remove(entry);
        CompactIfIdle();
    }

    void Clear() {
        for (auto& entry : _entries)
            if (entry.Alive) Remove(entry);
        CompactIfIdle();
    }

    void Invoke(Args... args) {
        ++_depth;
        struct DepthGuard {
            Event* self;
            ~DepthGuard() {
                --self->_depth;
                self->CompactIfIdle();
            }
        } guard{this};
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            // References into a deque survive push_back, and nothing is erased while we run.
            Entry& entry = _entries[i];
            if (entry.Alive) entry.Fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    [[nodiscard]] size_t Count() const { return _entries.size() - _dead; }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        uint64_t Id;
        const void* Owner;
        Detail::MethodKey Key;
        Handler Fn;
        bool Alive;
    };

    Subscription Add(const void* owner, Detail::MethodKey key, Handler handler) {
        const uint64_t id = Detail::NextSubscriptionId();
        _entries.push_back(Entry{id, owner, key, std::move(handler), true});
        return Subscription{id};
    }

    void Remove(Entry& entry) {
        entry.Alive = false;
        ++_dead;
    }

    // Dead entries are dropped only when no call is running over the list.
    void CompactIfIdle() {
        if (_depth != 0 || _dead == 0) return;
        std::erase_if(_entries, [](const Entry& e) { return !e.Alive; });
        _dead = 0;
    }

    std::deque<Entry> _entries;
    size_t _dead = 0;
    int _depth = 0;
};

}  // namespace Platform
