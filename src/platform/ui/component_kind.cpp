/*
 * Sorts a component's concrete type into kind bits and remembers the answer. A call tries a
 * 64-slot table, then the full list, and only for a type new to the thread runs the casts. Both
 * stores are thread_local, so no lock is needed and each thread learns the types for itself.
 */
#include "platform/ui/component_kind.h"

#include <typeinfo>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Platform::UI::Detail {

uint32_t KindOf(const Component& component) {
    struct Entry {
        const std::type_info* Type;
        uint32_t Bits;
    };
    // A few dozen component types at most: a small direct-mapped table in front of a list.
    thread_local std::vector<Entry> known;
    thread_local Entry recent[64] = {};
    const std::type_info* type = &typeid(component);
    // The low four address bits are dropped and six are kept, so 0x1230 lands in slot 35. Types
    // can share a slot, so the stored pointer is compared before its bits are used.
    Entry& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
    if (slot.Type == type) return slot.Bits;
    for (const Entry& e : known)
        if (e.Type == type) {
            slot = e;
            return e.Bits;
        }
    uint32_t bits = 0;
    // The tests are independent, so a type collects the bits of its bases as well as its own.
    if (dynamic_cast<const RectTransform*>(&component) != nullptr) bits |= KindRect;
    if (dynamic_cast<const Canvas*>(&component) != nullptr) bits |= KindCanvas;
    if (dynamic_cast<const CanvasGroup*>(&component) != nullptr) bits |= KindCanvasGroup;
    if (dynamic_cast<const Graphic*>(&component) != nullptr) bits |= KindGraphic;
    if (dynamic_cast<const LayoutGroup*>(&component) != nullptr) bits |= KindLayoutGroup;
    if (dynamic_cast<const LayoutElement*>(&component) != nullptr) bits |= KindLayoutElement;
    if (dynamic_cast<const Text*>(&component) != nullptr) bits |= KindText;
    // Types with no bits are stored too, which spares plain components the casts next time.
    known.push_back({type, bits});
    slot = known.back();
    return bits;
}

}  // namespace Platform::UI::Detail
