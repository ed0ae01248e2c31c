/*
 * Keeps the measurer and its generation in one thread-local record, so an install affects only the
 * calling thread; each other thread stays with its own, at first the fixed-advance one.
 */
#include "platform/ui/text_measurer.h"

namespace Platform::UI {

namespace {
struct Installed {
    std::shared_ptr<const TextMeasurer> Measurer = std::make_shared<FixedAdvanceMeasurer>();
    uint64_t Generation = 1;
};
Installed& State() {
    thread_local Installed state;
    return state;
}
}  // namespace

const TextMeasurer& TextMeasurer::Current() { return *State().Measurer; }

void TextMeasurer::Install(std::shared_ptr<const TextMeasurer> measurer) {
    State().Measurer = measurer != nullptr ? std::move(measurer) : std::make_shared<FixedAdvanceMeasurer>();
    ++State().Generation;
}

uint64_t TextMeasurer::Generation() { return State().Generation; }

}  // namespace Platform::UI
