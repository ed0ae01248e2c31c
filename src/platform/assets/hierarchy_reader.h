#pragma once
// Builds object hierarchies from scene and template files. Everything is assembled asleep; the
// caller wakes the roots once every reference inside the file has been resolved.
//
//   scene file:    {"objects": [object, …]}
//   template file: {"root": object}
//   object:        {"name": "Spawns", "tag": "Untagged", "layer": "Ground", "active": true,
//                   "position": [x, y, z], "rotation": [x°, y°, z°], "scale": [x, y, z],
//                   "components": [{"type": "Booster", "enabled": true, …fields}],
//                   "children": [object, …]}
//                  or an instance of a template: {"template": "units/archer", …the same keys};
//                  its "components" override fields of the template's components of that type
//                  (or add new ones).
//   references:    {"ref": "Spawns/Archer1"} — a path from the file's roots.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/scene.h"

namespace Platform {

class HierarchyReader : public ReadContext {
public:
    HierarchyReader(std::string file, Scene& scene) : ReadContext(std::move(file)), _scene(scene) {}

    // A scene document: builds its roots asleep, resolves references. Roots are returned with the
    // active flag each should get (Wake sets them).
    bool ReadScene(std::string_view text);
    void ReadScene(const JsonNode& root);
    // A template document: the root, resolved, in the (inert) prototype scene. Null when unusable.
    GameObject* ReadTemplate(std::string_view text);
    // Sets every root to its authored active flag, which wakes the active ones.
    void Wake();

    void ResolveLater(std::string objectPath, std::function<void(GameObject*)> assign) override;

    [[nodiscard]] const std::vector<GameObject*>& Roots() const { return _roots; }

private:
    GameObject* ReadObject(const JsonNode& node, GameObject* parent, bool isRoot);
    void ReadComponents(const JsonNode& node, GameObject& object);
    void ResolveAll();
    [[nodiscard]] GameObject* FindByPath(std::string_view path) const;

    struct Pending {
        std::string Path;
        std::string Where;  // JSON path of the reference, for the error line
        std::function<void(GameObject*)> Assign;
    };

    Scene& _scene;
    std::vector<GameObject*> _roots;
    std::vector<bool> _rootActive;
    std::vector<Pending> _pending;
    std::unordered_map<std::string_view, GameObject*> _rootsByName;  // first root of each name
};

}  // namespace Platform
