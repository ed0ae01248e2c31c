/*
 * Hands out a scene's root objects as raw pointers, in list order; the scene keeps ownership.
 */
#include "platform/core/scene.h"

namespace Platform {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

}  // namespace Platform
