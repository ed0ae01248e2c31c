/*
 * Gives objects their identity and keeps Refs correct through destruction and cloning. A Ref
 * shares a small block with its object instead of pointing at it, and the block's Target turns
 * null when the object goes. While a CloneScope is active on the thread, Refs report their
 * construction and destruction to it; Map must have recorded the original and clone pairs before
 * Repoint runs.
 */
#include "platform/core/object.h"

#include <unordered_set>

#include "platform/core/internal/clone_scope.h"

namespace Platform {

namespace {
thread_local uint64_t g_nextInstanceId = 1;
}

void Detail::ResetInstanceIds() { g_nextInstanceId = 1; }

Object::Object() : _refBlock(std::make_shared<RefBlock>(RefBlock{this})), _instanceId(g_nextInstanceId++) {}

// Delegates to the default constructor so the copy does not share the original's block.
Object::Object(const Object&) : Object() {}

Object::~Object() { _refBlock->Target = nullptr; }

AliveWatch::AliveWatch(const Object* object) {
    if (object != nullptr) _block = object->_refBlock;
}

RefBase::RefBase() {
    if (auto* scope = Detail::CloneScope::Active()) scope->Track(this);
}

RefBase::RefBase(const Object* object) {
    // An object already marked as destroyed gives an empty Ref.
    if (object != nullptr && object->_refBlock->Target != nullptr) _block = object->_refBlock;
    if (auto* scope = Detail::CloneScope::Active()) scope->Track(this);
}

RefBase::RefBase(const RefBase& other) : _block(other._block) {
    if (auto* scope = Detail::CloneScope::Active()) scope->Track(this);
}

RefBase::RefBase(RefBase&& other) noexcept : _block(std::move(other._block)) {
    if (auto* scope = Detail::CloneScope::Active()) scope->Track(this);
}

RefBase::~RefBase() {
    // Without this, Repoint could write through the address of a Ref that no longer exists.
    if (auto* scope = Detail::CloneScope::Active()) scope->Untrack(this);
}

namespace Detail {

thread_local CloneScope* CloneScope::s_active = nullptr;

CloneScope::CloneScope() : _previous(s_active) { s_active = this; }

CloneScope::~CloneScope() { s_active = _previous; }

void CloneScope::Track(RefBase* ref) { _tracked.insert(ref); }

void CloneScope::Untrack(RefBase* ref) { _tracked.erase(ref); }

void CloneScope::Map(const Object* original, const Object* clone) { _map[original] = clone; }

void CloneScope::Repoint() {
    // Stop tracking first: re-pointing copies shared pointers, not Refs, but keep it simple.
    s_active = _previous;
    for (RefBase* ref : _tracked) {
        Object* target = ref->RawObject();
        if (target == nullptr) continue;
        auto it = _map.find(target);
        // Refs to objects outside the cloned hierarchy have no entry and keep their target.
        if (it != _map.end()) ref->_block = it->second->_refBlock;
    }
    _tracked.clear();
}

}  // namespace Detail
}  // namespace Platform
