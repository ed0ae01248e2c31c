#pragma once
// A particle effect: emits for `duration` seconds after a constant start delay (again and again
// when looping), by a rate per second and by bursts at set times, from a sphere or a cone. Each
// particle lives `startLifetime` seconds, moves at `startSpeed` under gravity × gravityModifier,
// and fades its size and colour over its life. Simulated on the scaled clock in Update, headless
// too, so effects that switch themselves off when done behave the same everywhere. Drawn as
// camera-facing squares with `material` (its main texture as the sprite).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/render/material.h"

namespace Platform::Render {

enum class ParticleShape : int32_t { Sphere = 0, Cone = 1 };
enum class SimulationSpace : int32_t { Local = 0, World = 1 };
enum class StopBehavior : int32_t { StopEmitting = 0, StopEmittingAndClear = 1 };

struct ParticleBurst {
    float time = 0.f;     // seconds into each cycle
    int32_t count = 10;
    static void Reflect(Reflector& r);
};

struct Particle {
    Vector3 Position{0.f};  // in the system's simulation space
    Vector3 Velocity{0.f};
    float Age = 0.f;
    float Lifetime = 1.f;
    // 0 at birth, 1 at death.
    [[nodiscard]] float LifeFraction() const { return Lifetime > 0.f ? Age / Lifetime : 1.f; }
};

class ParticleSystem final : public Component {
public:
    IRONVALE_COMPONENT(ParticleSystem, Component)

    static void Reflect(Reflector& r);

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // Enabled systems on active objects, in the order they were enabled.
    [[nodiscard]] static const std::vector<ParticleSystem*>& AllSystems();

    // Starts a new cycle from the start delay; nothing when already emitting.
    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    // Removes every living particle.
    void Clear() { _particles.clear(); }
    // Emits `count` particles at once, playing or not.
    void Emit(int32_t count);

    // From Play until emission has ended and the last particle has died.
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    [[nodiscard]] bool IsEmitting() const { return _emitting; }
    [[nodiscard]] bool IsAlive() const { return _playing || !_particles.empty(); }
    [[nodiscard]] size_t ParticleCount() const { return _particles.size(); }
    [[nodiscard]] const std::vector<Particle>& Particles() const { return _particles; }
    // Seconds into the current cycle (the start delay not counted).
    [[nodiscard]] float PlaybackTime() const;

    // ---- main settings
    [[nodiscard]] float Duration() const { return duration; }
    void SetDuration(float seconds);
    [[nodiscard]] float StartDelay() const { return startDelay; }
    void SetStartDelay(float seconds);
    [[nodiscard]] bool Looping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    [[nodiscard]] bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }
    [[nodiscard]] float StartLifetime() const { return startLifetime; }
    void SetStartLifetime(float seconds);
    [[nodiscard]] float StartSpeed() const { return startSpeed; }
    void SetStartSpeed(float value) { startSpeed = value; }
    [[nodiscard]] float StartSize() const { return startSize; }
    void SetStartSize(float value) { startSize = value; }
    [[nodiscard]] Color StartColor() const { return startColor; }
    void SetStartColor(const Color& value) { startColor = value; }
    [[nodiscard]] float GravityModifier() const { return gravityModifier; }
    void SetGravityModifier(float value) { gravityModifier = value; }
    [[nodiscard]] int32_t MaxParticles() const { return maxParticles; }
    void SetMaxParticles(int32_t value);
    [[nodiscard]] SimulationSpace Space() const { return simulationSpace; }
    void SetSpace(SimulationSpace value) { simulationSpace = value; }

    // ---- emission and shape
    [[nodiscard]] float EmissionRate() const { return emissionRate; }
    void SetEmissionRate(float perSecond);
    [[nodiscard]] const std::vector<ParticleBurst>& Bursts() const { return bursts; }
    void SetBursts(std::vector<ParticleBurst> value) { bursts = std::move(value); }
    [[nodiscard]] ParticleShape Shape() const { return shape; }
    void SetShape(ParticleShape value) { shape = value; }
    [[nodiscard]] float ShapeRadius() const { return shapeRadius; }
    void SetShapeRadius(float value) { shapeRadius = std::max(0.f, value); }
    // Cone half-angle in degrees.
    [[nodiscard]] float ShapeAngle() const { return shapeAngle; }
    void SetShapeAngle(float degrees) { shapeAngle = std::clamp(degrees, 0.f, 90.f); }

    // ---- over the particle's life: size and colour multipliers at birth and at death
    [[nodiscard]] Vector2 SizeOverLifetime() const { return sizeOverLifetime; }
    void SetSizeOverLifetime(const Vector2& startAndEnd) { sizeOverLifetime = startAndEnd; }
    [[nodiscard]] Color EndColor() const { return endColor; }
    void SetEndColor(const Color& value) { endColor = value; }
    // Size and colour of a particle now.
    [[nodiscard]] float SizeOf(const Particle& p) const;
    [[nodiscard]] Color ColorOf(const Particle& p) const;

    [[nodiscard]] Material& DrawMaterial() const;
    void SetMaterial(Material* value) { material = value; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Advances the simulation by `deltaTime` seconds (Update does this with the scaled frame time).
    void Simulate(float deltaTime);

private:
    void EmitOne();
    [[nodiscard]] float NextRandom();

    float duration = 5.f;
    bool looping = true;
    float startDelay = 0.f;
    bool playOnAwake = true;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor{1.f};
    float gravityModifier = 0.f;
    int32_t maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float emissionRate = 10.f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.f;
    float shapeAngle = 25.f;
    Vector2 sizeOverLifetime{1.f, 1.f};
    Color endColor{1.f};
    Ref<Material> material;

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.f;          // since Play, start delay included
    float _cycleStart = 0.f;    // when the current cycle began, start delay excluded
    float _rateCarry = 0.f;     // fraction of a particle owed by the rate
    size_t _nextBurst = 0;
    uint64_t _random = 0;
    bool _listed = false;
};

}  // namespace Platform::Render

IRONVALE_ENUM_NAMES(Platform::Render::ParticleShape, Sphere, Cone)
IRONVALE_ENUM_NAMES(Platform::Render::SimulationSpace, Local, World)
IRONVALE_ENUM_NAMES(Platform::Render::StopBehavior, StopEmitting, StopEmittingAndClear)
