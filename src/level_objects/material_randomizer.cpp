/*
 * Keeps one material list per object group, shuffles the lists and deals them out to tagged
 * renderers. Start and the two level events lead to UpdateMaterials, which merges the current
 * level's lists and shuffles; a loaded scene leads to ApplyMaterials, which only reads the result.
 * A new shuffle therefore shows on objects only once ApplyMaterials runs again.
 */
#include "level_objects/material_randomizer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/levels_list.h"
#include "platform/assets/scene_manager.h"
#include "core/enum_name.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

// Copies the lists alone: the copy seeds its own generator and starts without a subscription, so
// it cannot end one that belongs to the original.
MaterialRandomizer::MaterialRandomizer(const MaterialRandomizer& other)
    : Component(other), _materialsByGroups(other._materialsByGroups) {}

void MaterialRandomizer::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_materialsByGroups", &MaterialRandomizer::_materialsByGroups);
}

// Shuffles before subscribing, so the first scene load that is heard already finds a drawn order.
void MaterialRandomizer::Start() {
    UpdateMaterials();
    _sceneLoaded = Platform::SceneManager::SceneLoaded().Subscribe(
        this, [this](Platform::Scene&, Platform::LoadSceneMode) { ApplyMaterials(); });
    for (const char* name : {"StartNextLevel", "LevelStarted"})
        Platform::UI::GameEvents::Listen(this, name, [this] { UpdateMaterials(); });
}

void MaterialRandomizer::OnDestroy() {
    Platform::SceneManager::SceneLoaded().Unsubscribe(_sceneLoaded);
    Platform::UI::GameEvents::UnlistenAll(this);
}

void MaterialRandomizer::UpdateMaterials() {
    const LevelsList* list = LevelsList::Instance();
    UpdateMaterials(list != nullptr ? list->GetCurrentLevel() : nullptr);
}

void MaterialRandomizer::UpdateMaterials(const LevelSettings* level) {
    // The level's lists stay in the map: a later level that names no list for a group keeps it.
    if (level != nullptr)
        for (const auto& [group, materials] : level->materials) _materialsByGroups[group] = materials;

    // Both groups draw from one generator in this fixed order, so swapping them would change what
    // a given seed yields. Each shuffle starts from the stored order, which is the last drawn one
    // unless the level has just replaced the list.
    for (LevelObjectsGroup group : {LevelObjectsGroup::LevelGround, LevelObjectsGroup::LevelGameField}) {
        auto& materials = _materialsByGroups[group];
        std::vector<std::pair<uint64_t, Platform::Ref<Platform::Asset>>> keyed;
        keyed.reserve(materials.size());
        // Every entry gets a random key and the list is sorted by key: keys 9, 2, 5 for A, B, C
        // give B, C, A. Unlike std::shuffle, whose result may differ between standard libraries,
        // this gives one order per seed and input; the stable sort settles equal keys.
        for (const auto& material : materials) keyed.emplace_back(_random(), material);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) materials[i] = keyed[i].second;
    }
}

void MaterialRandomizer::ApplyMaterials() const {
    for (const auto& [group, materials] : _materialsByGroups) {
        // Also keeps the modulo below from dividing by zero.
        if (materials.empty()) continue;
        const std::string tag = EnumName(group);
        size_t next = 0;
        for (Platform::GameObject* object : Platform::GameObject::FindGameObjectsWithTag(tag)) {
            auto* renderer = object->GetComponent<Platform::Render::Renderer>();
            if (renderer == nullptr) continue;
            // Counts renderers, not objects, so an object without one uses up no material. With 3
            // materials the fifth renderer has next = 4 and takes entry 1.
            auto* material = dynamic_cast<Platform::Render::Material*>(materials[next % materials.size()].Get());
            if (material == nullptr) {
                Platform::Log::Warning(Platform::Format("MaterialRandomizer: an entry of |{0}| is no material", tag));
            } else {
                renderer->SetSharedMaterial(material);
            }
            // Moves on after a bad entry too, so that renderer keeps its material and the next one
            // gets the following entry.
            ++next;
        }
    }
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::MaterialRandomizer)
