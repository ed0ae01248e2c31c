#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace Platform::Render {

namespace {
std::vector<Renderer*>& Registry() {
    thread_local std::vector<Renderer*> renderers;
    return renderers;
}

thread_local size_t s_visibleCount = 0;
}  // namespace

void Renderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("material", &Renderer::material);
    r.Field("castShadows", &Renderer::castShadows);
    r.Field("receiveShadows", &Renderer::receiveShadows);
    r.Field("sortingOrder", &Renderer::sortingOrder);
}

// A clone shares the material asset; an own instance is copied so the clone looks the same but
// changes apart.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material(other.material),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      _instance(other._instance ? std::make_unique<Material>(*other._instance) : nullptr) {}

Renderer::~Renderer() {
    if (_listed) std::erase(Registry(), this);
    if (_visible) --s_visibleCount;
}

const std::vector<Renderer*>& Renderer::AllRenderers() { return Registry(); }

size_t Renderer::VisibleCount() { return s_visibleCount; }

Material& Renderer::DefaultMaterial() {
    // Kept for the thread's whole run: renderers of every engine on it fall back to it.
    thread_local Material plain;
    return plain;
}

Material& Renderer::SharedMaterial() const {
    if (_instance) return *_instance;
    if (Material* shared = material.Get()) return *shared;
    return DefaultMaterial();
}

void Renderer::SetSharedMaterial(Material* value) {
    material = value;
    _instance.reset();
}

Material& Renderer::GetMaterial() {
    if (!_instance) _instance = std::make_unique<Material>(SharedMaterial());
    return *_instance;
}

void Renderer::SetVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    if (visible) ++s_visibleCount;
    else --s_visibleCount;
    // Walk a copy: a callback may add or remove components.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : GetGameObject().Components()) listeners.emplace_back(c.get());
    Engine* engine = Engine::TryCurrent();
    for (const auto& ref : listeners) {
        Component* c = ref.Get();
        if (c == nullptr) continue;
        auto call = [c, visible] { visible ? c->OnBecameVisible() : c->OnBecameInvisible(); };
        if (engine != nullptr) engine->Guard(*c, visible ? "OnBecameVisible" : "OnBecameInvisible", call);
        else call();
    }
}

void Renderer::OnEnable() {
    if (!_listed) Registry().push_back(this);
    _listed = true;
}

void Renderer::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
    // A renderer switched off is seen by nobody; an object on its way out hears nothing more.
    if (_visible) {
        if (GetGameObject().IsAlive()) {
            SetVisible(false);
        } else {
            _visible = false;
            --s_visibleCount;
        }
    }
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 center = Vector3(m * Vector4(local.Center(), 1.f));
    const Vector3 half = local.Size() * 0.5f;
    Vector3 extent{0.f};
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 3; ++row) extent[row] += std::abs(m[axis][row]) * half[axis];
    return {center - extent, center + extent};
}

}  // namespace Platform::Render
