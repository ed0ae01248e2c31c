#include "platform/animation/animation_module.h"

#include <algorithm>

namespace Platform::Animation {

AnimationModule* AnimationModule::Ensure() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        Log::Error("Animation: no engine is running");
        return nullptr;
    }
    if (auto* module = engine->GetModule<AnimationModule>()) return module;
    return &engine->AddModule(std::make_unique<AnimationModule>());
}

void AnimationModule::Add(Animator& animator) {
    for (const Ref<Animator>& a : _animators)
        if (a.Get() == &animator) return;
    _animators.emplace_back(animator);
}

void AnimationModule::Remove(const Animator& animator) {
    for (Ref<Animator>& a : _animators)
        if (a.Get() == &animator) a.Reset();  // the slot is dropped after the pass
    if (!_running) std::erase_if(_animators, [](const Ref<Animator>& a) { return a.IsNull(); });
}

size_t AnimationModule::Count() const {
    return static_cast<size_t>(std::count_if(_animators.begin(), _animators.end(), [](const auto& a) { return !a.IsNull(); }));
}

void AnimationModule::Update(float deltaTime, float /*unscaledDeltaTime*/) {
    _running = true;
    // Animators enabled during the pass (by an event handler) start on the next frame.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = _animators[i].Get();
        if (animator != nullptr) animator->Advance(deltaTime, _events);
    }
    // Events last, when every pose of the frame is written; a handler may destroy or re-enable anything.
    for (size_t i = 0; i < _events.size(); ++i) {
        const Detail::PendingEvent& e = _events[i];
        Animator* source = e.Source.Get();
        if (source == nullptr || e.Controller.IsNull() || source->Controller() != e.Controller.Get()) continue;
        if (!source->IsActiveAndEnabled()) continue;
        source->Deliver(*e.Event);
    }
    _events.clear();
    _running = false;
    std::erase_if(_animators, [](const Ref<Animator>& a) { return a.IsNull(); });
}

}  // namespace Platform::Animation
