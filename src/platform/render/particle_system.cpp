/*
 * Runs particle effects on the CPU: each step ages and moves the living particles, then emits new
 * ones along the effect's timeline. Play resets that timeline, Update feeds frame time to
 * Simulate, and Simulate turns rate and bursts into Emit calls, which place particles through
 * EmitOne. Emission and playing are separate states, so an effect that has stopped emitting still
 * plays until its last particle dies. Enabled systems sit in a per-thread registry, which OnEnable
 * and OnDisable keep up to date.
 */
#include "platform/render/particle_system.h"

#include <cmath>
#include <numbers>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"

IRONVALE_REGISTER_COMPONENT(Platform::Render::ParticleSystem)

namespace Platform::Render {

namespace {
std::vector<ParticleSystem*>& Registry() {
    thread_local std::vector<ParticleSystem*> systems;
    return systems;
}

constexpr float kGravity = 9.81f;
// A frame far longer than any cycle still ends; the rest of it is dropped.
constexpr int kMaxCyclesPerStep = 64;

// Returns true when the value was refused, so callers either replace it (Awake) or keep the old
// setting (the setters). NaN fails the comparison and is refused too.
bool RefuseNegative(const ParticleSystem& system, const char* what, float value) {
    if (value >= 0.f && std::isfinite(value)) return false;
    Log::Error(Format("ParticleSystem '{0}': {1} |{2}| refused, it must be zero or more", system.Name(), what, value));
    return true;
}
}  // namespace

void ParticleBurst::Reflect(Reflector& r) {
    r.Field("time", &ParticleBurst::time);
    r.Field("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("duration", &ParticleSystem::duration);
    r.Field("looping", &ParticleSystem::looping);
    r.Field("startDelay", &ParticleSystem::startDelay);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
    r.Field("startLifetime", &ParticleSystem::startLifetime);
    r.Field("startSpeed", &ParticleSystem::startSpeed);
    r.Field("startSize", &ParticleSystem::startSize);
    r.Field("startColor", &ParticleSystem::startColor);
    r.Field("gravityModifier", &ParticleSystem::gravityModifier);
    r.Field("maxParticles", &ParticleSystem::maxParticles);
    r.Field("simulationSpace", &ParticleSystem::simulationSpace);
    r.Field("emissionRate", &ParticleSystem::emissionRate);
    r.Field("bursts", &ParticleSystem::bursts);
    r.Field("shape", &ParticleSystem::shape);
    r.Field("shapeRadius", &ParticleSystem::shapeRadius);
    r.Field("shapeAngle", &ParticleSystem::shapeAngle);
    r.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    r.Field("endColor", &ParticleSystem::endColor);
    r.Field("material", &ParticleSystem::material);
}

// A clone has the settings, not the running state: it starts as a fresh effect.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      duration(other.duration),
      looping(other.looping),
      startDelay(other.startDelay),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles),
      simulationSpace(other.simulationSpace),
      emissionRate(other.emissionRate),
      bursts(other.bursts),
      shape(other.shape),
      shapeRadius(other.shapeRadius),
      shapeAngle(other.shapeAngle),
      sizeOverLifetime(other.sizeOverLifetime),
      endColor(other.endColor),
      material(other.material) {}

// Covers a system destroyed while still enabled; its raw pointer would otherwise stay in the
// registry.
ParticleSystem::~ParticleSystem() {
    if (_listed) std::erase(Registry(), this);
}

// This is the live list, not a copy: enabling or disabling a system while looping over it
// invalidates the loop.
const std::vector<ParticleSystem*>& ParticleSystem::AllSystems() { return Registry(); }

// Reflected fields are filled without passing through the setters, so their limits are applied
// here.
void ParticleSystem::Awake() {
    // Content errors fall back to something that still plays.
    if (RefuseNegative(*this, "duration", duration)) duration = 5.f;
    if (RefuseNegative(*this, "start delay", startDelay)) startDelay = 0.f;
    if (RefuseNegative(*this, "start lifetime", startLifetime)) startLifetime = 5.f;
    if (RefuseNegative(*this, "emission rate", emissionRate)) emissionRate = 0.f;
    if (maxParticles < 0) maxParticles = 0;
    // Simulate stops at the first burst that is not due yet, so an early burst behind a late one
    // would be held up. The stable sort keeps bursts with equal times in their authored order.
    std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Each system draws its own stream, so effects never disturb the game's seeded randomness.
    _random = 0x9E3779B97F4A7C15ull ^ (InstanceId() * 0xBF58476D1CE4E5B9ull);
}

void ParticleSystem::OnEnable() {
    if (!_listed) Registry().push_back(this);
    _listed = true;
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
    // A pooled effect comes back clean.
    _particles.clear();
    _playing = false;
    _emitting = false;
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

// Particles left from an earlier run are kept and live on beside the new ones.
void ParticleSystem::Play() {
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0.f;
    _cycleStart = 0.f;
    _rateCarry = 0.f;
    _nextBurst = 0;
}

// With particles still alive, _playing stays true and Simulate clears it once the last one has
// died.
void ParticleSystem::Stop(StopBehavior behavior) {
    _emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) _particles.clear();
    if (_particles.empty()) _playing = false;
}

void ParticleSystem::Emit(int32_t count) {
    for (int32_t i = 0; i < count; ++i) EmitOne();
}

// Below zero means the start delay is still running, which reads as 0.
float ParticleSystem::PlaybackTime() const { return std::max(0.f, _time - startDelay - _cycleStart); }

void ParticleSystem::SetDuration(float seconds) {
    if (!RefuseNegative(*this, "duration", seconds)) duration = seconds;
}
void ParticleSystem::SetStartDelay(float seconds) {
    if (!RefuseNegative(*this, "start delay", seconds)) startDelay = seconds;
}
void ParticleSystem::SetStartLifetime(float seconds) {
    if (!RefuseNegative(*this, "start lifetime", seconds)) startLifetime = seconds;
}
void ParticleSystem::SetEmissionRate(float perSecond) {
    if (!RefuseNegative(*this, "emission rate", perSecond)) emissionRate = perSecond;
}
void ParticleSystem::SetMaxParticles(int32_t value) {
    maxParticles = std::max(value, 0);
    // Particles are stored in order of emission, so shrinking drops the newest.
    if (_particles.size() > static_cast<size_t>(maxParticles)) _particles.resize(static_cast<size_t>(maxParticles));
}

// With startSize 2 and sizeOverLifetime (1, 0), a particle aged 1 s of 4 s has size 2 × 0.75 =
// 1.5.
float ParticleSystem::SizeOf(const Particle& p) const {
    return startSize * Math::Lerp(sizeOverLifetime.x, sizeOverLifetime.y, p.LifeFraction());
}

// The multiplier goes from white at birth to endColor at death, so endColor tints startColor and
// does not replace it.
Color ParticleSystem::ColorOf(const Particle& p) const {
    return startColor * glm::mix(Color(1.f), endColor, Math::Clamp01(p.LifeFraction()));
}

Material& ParticleSystem::DrawMaterial() const {
    if (Material* m = material.Get()) return *m;
    return Renderer::DefaultMaterial();
}

float ParticleSystem::NextRandom() {
    // splitmix64: small, fast, and the same on every machine.
    uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1: the
    // largest is 16777215 / 16777216.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is skipped, not queued. Simulate has already taken it off
    // _rateCarry, so it is not made up later.
    if (_particles.size() >= static_cast<size_t>(maxParticles)) return;
    Vector3 position{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    if (shape == ParticleShape::Sphere) {
        // An even z in -1..1 with an even angle spreads directions evenly over the sphere; drawing
        // two angles would crowd the poles.
        const float z = NextRandom() * 2.f - 1.f;
        const float a = NextRandom() * 2.f * std::numbers::pi_v<float>;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        direction = {r * std::cos(a), r * std::sin(a), z};
        // The cube root fills the volume evenly, since the volume within a radius grows with its
        // cube.
        position = direction * (shapeRadius * std::cbrt(NextRandom()));
    } else {
        // A disc of shapeRadius facing +Z; particles lean outwards up to the cone angle at its rim.
        const float a = NextRandom() * 2.f * std::numbers::pi_v<float>;
        // The square root does the same for the disc's area; without it particles would bunch at
        // the centre.
        const float along = std::sqrt(NextRandom());
        const Vector2 radial{std::cos(a), std::sin(a)};
        position = Vector3(radial * (along * shapeRadius), 0.f);
        // The lean grows with distance from the centre: at 25 degrees the tangent is about 0.466,
        // so a particle halfway out leans by 0.233, or some 13 degrees. With a zero radius there
        // is no distance to go by, and a separate draw sets the lean.
        const float spread = std::tan(shapeAngle * Math::Deg2Rad) * (shapeRadius > 0.f ? along : NextRandom());
        direction = glm::normalize(Vector3(radial * spread, 1.f));
    }
    Particle p;
    p.Lifetime = startLifetime;
    // World particles take the object's placement once, at birth, and do not follow it afterwards.
    // Local ones stay relative to it.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = GetTransform();
        p.Position = t.TransformPoint(position);
        p.Velocity = t.TransformDirection(direction) * startSpeed;
    } else {
        p.Position = position;
        p.Velocity = direction * startSpeed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.f)) return;
    // Living particles age and move first; this step's newborns start where they are emitted.
    if (!_particles.empty()) {
        Vector3 down{0.f, -1.f, 0.f};
        // Local velocities are in the object's axes, so world down is turned into them; a tilted
        // effect still falls straight down.
        if (simulationSpace == SimulationSpace::Local) down = GetTransform().InverseTransformDirection(down);
        const Vector3 pull = down * (kGravity * gravityModifier * dt);
        size_t kept = 0;
        for (size_t i = 0; i < _particles.size(); ++i) {
            Particle p = _particles[i];
            p.Age += dt;
            if (p.Age >= p.Lifetime) continue;
            p.Velocity += pull;
            p.Position += p.Velocity * dt;
            // Survivors slide forward over the dead in the same vector, which keeps their order
            // and needs no second buffer.
            _particles[kept++] = p;
        }
        _particles.resize(kept);
    }

    if (_emitting) {
        float from = _time;
        _time += dt;
        // Each pass handles the part of the step that falls in one cycle. Take duration 1, delay
        // 0.5, rate 10 and a step from 1.4 to 1.6: the first pass covers 0.9 to 1.0 of the old
        // cycle, the second 0 to 0.1 of the next, and each adds about one particle to the carry.
        for (int cycle = 0; cycle < kMaxCyclesPerStep && _emitting; ++cycle) {
            const float t0 = from - startDelay - _cycleStart;
            const float t1 = _time - startDelay - _cycleStart;
            if (t1 < 0.f) break;  // still waiting out the start delay
            const float begin = std::max(t0, 0.f);
            const float end = std::min(t1, duration);
            if (end > begin) {
                // At rate 10 and 0.016 s a step adds 0.16, so the seventh reaches 1.12, emits one
                // particle and carries 0.12 on.
                _rateCarry += emissionRate * (end - begin);
                // A hair of slack: sixty frames of 1/60 s are a second, whatever float rounding says.
                const auto count = static_cast<int32_t>(_rateCarry + 1e-4f);
                // The slack can round a carry of 0.99995 up to 1, which would leave a small
                // negative remainder without the max.
                _rateCarry = std::max(0.f, _rateCarry - static_cast<float>(count));
                Emit(count);
            }
            while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= end) Emit(bursts[_nextBurst++].count);
            // Bursts set exactly at `duration` have fired by now, as `end` is capped there; later
            // ones do not fire in this cycle.
            if (t1 < duration) break;
            // A zero duration ends here even when looping, since _cycleStart would not advance.
            // Bursts at time 0 still fire once.
            if (!looping || duration <= 0.f) {
                _emitting = false;
                break;
            }
            // The next cycle starts where this one ended, within the same step.
            _cycleStart += duration;
            _nextBurst = 0;
            // The next pass starts at 0 in the new cycle, so no emission time is lost or counted
            // twice at the seam.
            from = startDelay + _cycleStart;
        }
    }
    // Checked after emission, so particles born in the final step keep the effect playing.
    if (!_emitting && _particles.empty()) _playing = false;
}

}  // namespace Platform::Render
