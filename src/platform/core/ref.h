#pragma once
// Weak handles to engine objects. A Ref reads null from the moment its object is destroyed, and
// stays null after the memory is gone; it never dangles.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/assert.h"

namespace Platform {

class Object;

// Shared by every Ref to one object; the object clears it when destroyed.
struct RefBlock {
    Object* Target = nullptr;
};

namespace Detail {
class CloneScope;
}

class RefBase {
public:
    RefBase();
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other) = default;
    RefBase& operator=(RefBase&& other) noexcept = default;
    ~RefBase();

    [[nodiscard]] Object* RawObject() const { return _block ? _block->Target : nullptr; }
    [[nodiscard]] bool IsNull() const { return RawObject() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    void Reset() { _block.reset(); }

protected:
    explicit RefBase(const Object* object);

private:
    friend class Detail::CloneScope;
    std::shared_ptr<RefBlock> _block;
};

// Whether an object is still alive, for bookkeeping that must not act as a Ref (a clone never
// re-points it). Alive until the object is destroyed, or marked for destruction.
class AliveWatch {
public:
    AliveWatch() = default;
    explicit AliveWatch(const Object* object);
    [[nodiscard]] bool IsAlive() const { return _block != nullptr && _block->Target != nullptr; }

private:
    std::shared_ptr<const RefBlock> _block;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(AsObject(object)) {}
    Ref(T& object) : RefBase(AsObject(&object)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : RefBase(static_cast<const RefBase&>(other)) {}

    [[nodiscard]] T* Get() const {
        Object* o = RawObject();
        if (o == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    // Reaching through a null Ref is a fault in our code: check with `if (ref)` or Get() first.
    T* operator->() const {
        T* target = Get();
        IRONVALE_ASSERT(target != nullptr, "a null Ref was dereferenced");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        IRONVALE_ASSERT(target != nullptr, "a null Ref was dereferenced");
        return *target;
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.IsNull(); }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.RawObject() == b.RawObject();
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static const Object* AsObject(T* object) {
        if (object == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
            return static_cast<const Object*>(object);
        } else {
            return dynamic_cast<const Object*>(object);
        }
    }
};

// The Ref narrowed to a derived type; null when the object is not a U.
template <class U, class T>
[[nodiscard]] Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace Platform
