#pragma once
// A scene: a named set of root objects. The engine keeps the loaded scenes in load order;
// files and loading modes are the content layer's business.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace Platform {

class Scene {
public:
    Scene(std::string name, std::string path, int32_t buildIndex)
        : _name(std::move(name)), _path(std::move(path)), _buildIndex(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] const std::string& Name() const { return _name; }
    // Content path ("assets/scenes/Level_01.json"); empty for scenes made in code.
    [[nodiscard]] const std::string& Path() const { return _path; }
    // Position in the build list; -1 when not listed.
    [[nodiscard]] int32_t BuildIndex() const { return _buildIndex; }
    [[nodiscard]] bool IsLoaded() const { return _loaded; }
    [[nodiscard]] size_t RootCount() const { return _roots.size(); }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    std::string _name;
    std::string _path;
    int32_t _buildIndex;
    bool _loaded = true;
    bool _holdsPrototypes = false;  // objects here never wake
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Platform
