#include "platform/input/scripted_input.h"

#include <algorithm>

namespace Platform::Input {

void ScriptedInput::PushAt(uint64_t frame, const InputEvent& event) {
    _queue.push_back(Entry{frame, _nextOrder++, event});
}

void ScriptedInput::Poll(uint64_t frame, std::vector<InputEvent>& out) {
    if (_queue.empty()) return;
    // Due events leave in frame order, then in the order they were pushed.
    std::stable_sort(_queue.begin(), _queue.end(), [](const Entry& a, const Entry& b) {
        return a.Frame != b.Frame ? a.Frame < b.Frame : a.Order < b.Order;
    });
    size_t due = 0;
    while (due < _queue.size() && _queue[due].Frame <= frame) out.push_back(_queue[due++].Event);
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(due));
}

}  // namespace Platform::Input
