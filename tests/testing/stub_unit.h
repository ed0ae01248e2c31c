#pragma once
// The one stand-in unit the tests and benchmarks build theirs on: it holds an id, its settings, a
// body, a path, a target and a moving direction, answers every query from them and does nothing
// when asked to act. A fixture overrides only what its unit really does differently, so each one
// reads as the few lines that matter to its tests.

#include <cstdint>

#include "core/i_unit.h"
#include "core/unit_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math.h"

namespace Testing {

class StubUnit : public Ironvale::IUnit {
public:
    // The body may come later: fixtures that build one in their constructor set _body themselves.
    StubUnit(const Ironvale::UnitSettings* settings, int32_t id, Platform::GameObject* body = nullptr)
        : _settings(settings), _id(id), _body(body) {}

    [[nodiscard]] int32_t Id() const override { return _id; }
    [[nodiscard]] bool IsPlayerSide() const override {
        const Ironvale::UnitSettings* settings = _settings.Get();
        return settings != nullptr && settings->IsPlayerSide;
    }
    [[nodiscard]] bool IsReadyToFinishRound() const override { return false; }
    // Full health for ever: nothing here takes any away.
    [[nodiscard]] int32_t Health() const override { return MaxHealth(); }
    [[nodiscard]] int32_t MaxHealth() const override {
        const Ironvale::UnitSettings* settings = _settings.Get();
        return settings != nullptr ? settings->maxHealth : 0;
    }
    [[nodiscard]] int32_t Damage() const override {
        const Ironvale::UnitSettings* settings = _settings.Get();
        return settings != nullptr ? settings->damage : 0;
    }
    [[nodiscard]] int32_t PathID() const override { return _pathId; }
    [[nodiscard]] Platform::Vector2 MovingDirection() const override { return _direction; }
    void SetMovingDirection(const Platform::Vector2& direction) override { _direction = direction; }
    [[nodiscard]] int32_t TargetId() const override { return _targetId; }
    void SetTargetId(int32_t targetId) override { _targetId = targetId; }
    [[nodiscard]] float SizeModifier() const override { return 1.f; }
    [[nodiscard]] const Ironvale::UnitSettings* Settings() const override { return _settings.Get(); }
    [[nodiscard]] Platform::GameObject* Gameobj() const override { return _body.Get(); }
    [[nodiscard]] Platform::Transform* Transform() const override {
        Platform::GameObject* body = _body.Get();
        return body != nullptr ? &body->GetTransform() : nullptr;
    }
    [[nodiscard]] Ironvale::UnitVisualization* UnitVisualization() const override { return nullptr; }

    // Acting is left to the fixtures that watch it.
    void AssignPath(int32_t) override {}
    void PostFsmEvent(const Ironvale::FsmEventArgs&) override {}
    bool DoAttack(int32_t) override { return false; }
    void TakeDamage(int32_t, int32_t) override {}
    void DestroyUnit() override {}
    void ModifyHealth(float) override {}
    void ModifyDamage(float) override {}
    void ModifySize(float) override {}
    void ShowBoosterPickupEffect() override {}

protected:
    Platform::Ref<const Ironvale::UnitSettings> _settings;
    int32_t _id;
    Platform::Ref<Platform::GameObject> _body;
    int32_t _pathId = 0;
    int32_t _targetId = 0;
    Platform::Vector2 _direction{0.f};
};

}  // namespace Testing
