/*
 * Keeps the list of playing tweens and steps it once for each clock. Add appends to the list, Run
 * advances the entries whose clock matches, and Compact erases finished and sequence-owned ones.
 * Passes go by index up to a count taken beforehand, because a callback may append to the vector
 * while it is being walked.
 */
#include "platform/tween/tween_module.h"

#include <algorithm>

namespace Platform::Tween {

TweenModule* TweenModule::Ensure() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        Log::Error("Tween: no engine is running, the tween is not made");
        return nullptr;
    }
    if (auto* module = engine->GetModule<TweenModule>()) return module;
    return &engine->AddModule(std::make_unique<TweenModule>());
}

void TweenModule::Update(float deltaTime, float unscaledDeltaTime) {
    Run(UpdateMode::Scaled, deltaTime);
    Run(UpdateMode::Unscaled, unscaledDeltaTime);
}

void TweenModule::AfterFixedStep(float fixedDelta) { Run(UpdateMode::Fixed, fixedDelta); }

TweenHandle TweenModule::Add(std::shared_ptr<Detail::TweenCore> tween) {
    TweenHandle handle(tween);
    _tweens.push_back(std::move(tween));
    return handle;
}

void TweenModule::Run(UpdateMode mode, double deltaTime) {
    _running = true;
    // Tweens made by a callback during this pass wait for the next one.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Detail::TweenCore> tween = _tweens[i];  // kept alive through its callback
        // A tween taken into a sequence stays listed until the next Compact, so Owned is tested
        // here too, or both this pass and its sequence would advance it.
        if (tween->Finished || tween->Owned || tween->Update != mode) continue;
        Detail::Advance(*tween, deltaTime);
    }
    _running = false;
    Compact();
}

void TweenModule::Compact() {
    // Erasing during a pass would shift the entries and leave its count past the end, so a KillAll
    // made from a callback leaves the sweep to the outer Run.
    if (_running) return;
    std::erase_if(_tweens, [](const auto& t) { return t->Finished || t->Owned; });
}

void TweenModule::KillAll(bool complete) {
    const bool wasRunning = _running;
    _running = true;
    // Tweens that completion callbacks start meanwhile are left playing.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Detail::TweenCore> tween = _tweens[i];
        if (!tween->Owned) Detail::Kill(*tween, complete);
    }
    _running = wasRunning;
    Compact();
}

size_t TweenModule::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->Finished && !t->Owned; }));
}

}  // namespace Platform::Tween
