#pragma once
// While an object hierarchy is being cloned, every Ref copied into the clone is noted; once the
// whole clone exists, Refs that point inside the original are re-pointed to the matching clones.

#include <unordered_map>
#include <unordered_set>

#include "platform/core/object.h"

namespace Platform::Detail {

void ResetInstanceIds();

class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    [[nodiscard]] static CloneScope* Active() { return s_active; }

    void Track(RefBase* ref);
    void Untrack(RefBase* ref);
    void Map(const Object* original, const Object* clone);
    // Ends the scope's tracking and rewrites the noted Refs.
    void Repoint();

private:
    static thread_local CloneScope* s_active;
    CloneScope* _previous;
    // Only looked up, never iterated for anything that affects the game, so pointer order is fine.
    std::unordered_set<RefBase*> _tracked;
    std::unordered_map<const Object*, const Object*> _map;
};

}  // namespace Platform::Detail
