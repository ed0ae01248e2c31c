#pragma once
// Multicast callbacks. Handlers run synchronously in subscription order. A handler may subscribe
// or unsubscribe anyone (itself included) while the event runs: removed handlers that have not
// run yet are skipped, handlers added during a call first run on the next call.
//
// Handlers never outlive what they were subscribed for. A handler whose owner is an engine object
// (a component, a game object) is dropped once that object is destroyed; a plain object that
// subscribes passes its Lifetime (or a weak_ptr to itself) and is dropped once it is gone. So a
// forgotten Unsubscribe leaves a dead entry behind, never a call into freed memory.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/ref.h"

namespace Platform {

struct Subscription {
    uint64_t Id = 0;
    [[nodiscard]] bool IsValid() const { return Id != 0; }
    explicit operator bool() const { return IsValid(); }
    friend bool operator==(const Subscription&, const Subscription&) = default;
};

// What a plain object (not an engine object) subscribes with, so its handlers go when it does.
// Keep it as a member; a copy is a new lifetime.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    [[nodiscard]] std::weak_ptr<const void> Watch() const { return _token; }

private:
    std::shared_ptr<const char> _token = std::make_shared<const char>('\0');
};

namespace Detail {
uint64_t NextSubscriptionId();

// How an entry knows its owner is still there: an engine object's liveness, a plain object's
// weak pointer, or nothing to watch (free functions and handlers without an owner).
class OwnerWatch {
public:
    OwnerWatch() = default;
    explicit OwnerWatch(const Object* object) : _object(object), _kind(Kind::EngineObject) {}
    explicit OwnerWatch(std::weak_ptr<const void> plain) : _plain(std::move(plain)), _kind(Kind::PlainObject) {}

    template <class C>
    static OwnerWatch For(const C* owner) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return OwnerWatch(static_cast<const Object*>(owner));
        } else {
            return OwnerWatch();
        }
    }
    [[nodiscard]] bool Gone() const {
        switch (_kind) {
            case Kind::EngineObject: return !_object.IsAlive();
            case Kind::PlainObject: return _plain.expired();
            case Kind::Nothing: break;
        }
        return false;
    }

private:
    enum class Kind { Nothing, EngineObject, PlainObject };
    AliveWatch _object;
    std::weak_ptr<const void> _plain;
    Kind _kind = Kind::Nothing;
};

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

    Subscription Subscribe(Handler handler) { return Add(nullptr, {}, {}, std::move(handler)); }
    // `owner` tags the handler for UnsubscribeAll(owner); an engine object as owner also ends it
    // when the object is destroyed.
    template <class C>
    Subscription Subscribe(const C* owner, Handler handler) {
        return Add(owner, {}, Detail::OwnerWatch::For(owner), std::move(handler));
    }
    // For plain objects: the handler is dropped once `owner` is gone.
    Subscription Subscribe(const Lifetime& owner, Handler handler) {
        return Add(&owner, {}, Detail::OwnerWatch(owner.Watch()), std::move(handler));
    }

    // Subscribes object->method; Unsubscribe(object, method) removes it again. When the object is
    // an engine object, the handler is dropped once it is destroyed.
    template <class C>
    Subscription Subscribe(C* object, void (C::*method)(Args...)) {
        return Add(object, Detail::MethodKey::Of(object, method), Detail::OwnerWatch::For(object),
                   [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
    }
    // The same for a plain object shared by shared_ptr: it is not kept alive by the event.
    template <class C>
    Subscription Subscribe(const std::shared_ptr<C>& object, void (C::*method)(Args...)) {
        std::weak_ptr<C> weak = object;
        return Add(object.get(), Detail::MethodKey::Of(object.get(), method),
                   Detail::OwnerWatch(std::weak_ptr<const void>(object)),
                   [weak = std::move(weak), method](Args... args) {
                       if (std::shared_ptr<C> held = weak.lock()) (held.get()->*method)(std::forward<Args>(args)...);
                   });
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
            // An entry of a destroyed owner may carry the same address as a new one: drop it, and
            // keep looking for the live one.
            if (it->Alive && it->Watch.Gone()) {
                Remove(*it);
                continue;
            }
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
            if (!entry.Alive) continue;
            if (entry.Watch.Gone()) {
                Remove(entry);
                continue;
            }
            entry.Fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    // Live handlers: those of gone owners are not counted, even before a call drops them.
    [[nodiscard]] size_t Count() const {
        size_t count = 0;
        for (const auto& entry : _entries)
            if (entry.Alive && !entry.Watch.Gone()) ++count;
        return count;
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        uint64_t Id;
        const void* Owner;
        Detail::MethodKey Key;
        Detail::OwnerWatch Watch;
        Handler Fn;
        bool Alive;
    };

    Subscription Add(const void* owner, Detail::MethodKey key, Detail::OwnerWatch watch, Handler handler) {
        const uint64_t id = Detail::NextSubscriptionId();
        _entries.push_back(Entry{id, owner, key, std::move(watch), std::move(handler), true});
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
