#pragma once
// A note left on an object for whoever edits the scene. Does nothing at run time.

#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Utilities {

class EditorComment final : public Platform::Component {
public:
    IRONVALE_COMPONENT(EditorComment, Platform::Component)
    static void Reflect(Platform::Reflector& r) {
        Super::Reflect(r);
        r.Field("note", &EditorComment::note);
        r.Field("lockEdit", &EditorComment::lockEdit);
    }

    void SaveComment() { lockEdit = true; }
    void EditComment() { lockEdit = false; }

    std::string note = "Press the change comment button to write a note here";
    bool lockEdit = true;
};

}  // namespace Utilities
