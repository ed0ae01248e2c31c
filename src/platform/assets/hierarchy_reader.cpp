/*
 * Turns parsed JSON into a tree of sleeping game objects in one scene, then connects the
 * references between them. ReadScene and ReadTemplate check the document's outer shape and hand
 * each object to ReadObject, which creates or instantiates it, applies its own keys, passes its
 * components to ReadComponents and recurses into its children. References met on the way are
 * queued in _pending, and ResolveAll settles them once the whole tree exists. ReadObject also
 * fills _roots and _rootActive side by side, and Wake uses them as the last step. Most content
 * errors are reported and skipped, so one pass can find several problems.
 */
#include "platform/assets/hierarchy_reader.h"

#include <algorithm>

#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"

namespace Platform {

namespace {
// Far beyond any level (a field is about 20 units deep), close enough that float arithmetic on
// the world stays meaningful.
constexpr FieldRange kPositionRange = FieldRange::Between(-1e6, 1e6);
// Negative scales and zero are inside the range; only the magnitude is limited.
constexpr FieldRange kScaleRange = FieldRange::Between(-1e4, 1e4);

// A position or scale; one outside `range` is an error and the object keeps its own.
void ReadPlacement(const JsonNode& node, Vector3& value, const FieldRange& range, ReadContext& context) {
    // Reads into a copy, so that a bad value never reaches the caller's vector. A position of [0,
    // 2000000, 0] reads without error but lies beyond 1e6, so it is reported and the old position
    // stays.
    Vector3 read = value;
    const size_t before = Detail::ErrorCount(context);
    FieldCodec<Vector3>::Read(node, read, context);
    // The codec has already reported its own error, so a range error on top of it would only be
    // noise.
    if (Detail::ErrorCount(context) != before) return;
    if (const auto bad = Detail::OutsideRange(read, range)) return Detail::ReportOutsideRange(*bad, range, context);
    value = read;
}

// Must list every key that ReadObject looks up. A key handled there but absent here would be
// applied and still reported as unknown.
constexpr std::string_view kObjectKeys[] = {"name",  "tag",   "layer",      "active",   "position",
                                            "rotation", "scale", "components", "children", "template"};

bool IsObjectKey(std::string_view key) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}
}  // namespace

// True means only that the text parsed. Content errors, even a root that is not an object, go
// through Error and do not change the result.
bool HierarchyReader::ReadScene(std::string_view text) {
    std::string error;
    auto document = JsonDocument::Parse(text, &error);
    if (!document) {
        Error(error);
        return false;
    }
    ReadScene(document->Root());
    return true;
}

// Unknown members are reported without stopping the read, and a file with no "objects" is a valid
// empty scene. The roots are still asleep on return, so the caller has to call Wake.
void HierarchyReader::ReadScene(const JsonNode& root) {
    if (!root.IsObject()) {
        Error(std::string("a scene file holds an object, found ") + root.KindName());
        return;
    }
    for (const std::string& key : root.Keys()) {
        if (key == "objects") continue;
        Step step(*this, key);
        Error("unknown member of a scene file");
    }
    const JsonNode objects = root.Get("objects");
    if (objects.IsValid()) {
        Step step(*this, "objects");
        if (!objects.IsArray()) {
            Detail::ReportUnexpected(objects, "an array of objects", *this);
        } else {
            for (size_t i = 0; i < objects.Size(); ++i) {
                Step item(*this, i);
                ReadObject(objects.At(i), nullptr, true);
            }
        }
    }
    // Runs after the last root is built, so that an object may refer to one listed later in the
    // file.
    ResolveAll();
}

// Null when the text does not parse, "root" is missing or the root object cannot be built. A
// reference that fails to resolve is reported, but the template is still returned.
GameObject* HierarchyReader::ReadTemplate(std::string_view text) {
    std::string error;
    auto document = JsonDocument::Parse(text, &error);
    if (!document) {
        Error(error);
        return nullptr;
    }
    const JsonNode root = document->Root();
    if (!root.IsObject() || !root.Has("root")) {
        Error("a template file holds {\"root\": object}");
        return nullptr;
    }
    for (const std::string& key : root.Keys()) {
        if (key == "root") continue;
        Step step(*this, key);
        Error("unknown member of a template file");
    }
    GameObject* object = nullptr;
    {
        Step step(*this, "root");
        object = ReadObject(root.Get("root"), nullptr, true);
    }
    ResolveAll();
    if (object != nullptr) Wake();  // in the prototype scene this only records the flags
    return object;
}

// The two vectors match by index: ReadObject pushes to both or to neither. Call this after
// ResolveAll, or components would wake with references not yet assigned.
void HierarchyReader::Wake() { Engine::Current().ActivateTogether(_roots, _rootActive); }

// Returns null when the node is not an object or its template cannot be loaded; nothing below that
// node is read then, but the callers' loops carry on with its siblings.
GameObject* HierarchyReader::ReadObject(const JsonNode& node, GameObject* parent, bool isRoot) {
    if (!node.IsObject()) {
        Detail::ReportUnexpected(node, "an object", *this);
        return nullptr;
    }
    Engine& engine = Engine::Current();
    for (size_t i = 0; i < node.Size(); ++i) {
        const std::string_view key = node.KeyAt(i);
        if (IsObjectKey(key)) continue;
        Step step(*this, key);
        Error("unknown member of an object");
    }

    bool active = true;
    if (const JsonNode a = node.Get("active"); a.IsValid()) {
        Step step(*this, "active");
        FieldCodec<bool>::Read(a, active, *this);
    }
    // Everything is built asleep: roots stay inactive until Wake; below a sleeping root, the
    // authored flag can be set at once.
    const bool buildActive = isRoot ? false : active;

    GameObject* object = nullptr;
    if (const JsonNode templateNode = node.Get("template"); templateNode.IsValid()) {
        Step step(*this, "template");
        const auto path = templateNode.AsString();
        if (!path || path->empty()) {
            Detail::ReportUnexpected(templateNode, "a template path", *this);
            return nullptr;
        }
        // Passing this reader as the requester puts the failure at the "template" key of this file
        // too.
        GameObject* prototype = AssetStore::LoadTemplate(*path, this);
        if (prototype == nullptr) return nullptr;
        // An instance that does not give "active" takes the prototype's flag. As this can change
        // the value after buildActive was computed, the next line works out the build flag again.
        if (!node.Has("active")) active = prototype->ActiveSelf();
        object = &engine.InstantiateInto(*prototype, _scene, parent, isRoot ? false : active);
    } else {
        std::string name = "GameObject";
        if (const JsonNode n = node.Get("name"); n.IsValid()) {
            Step step(*this, "name");
            FieldCodec<std::string>::Read(n, name, *this);
        }
        object = &engine.CreateGameObject(name, parent != nullptr ? &parent->GetTransform() : nullptr, buildActive,
                                          &_scene);
    }
    // Reached only once the object exists, so a root that failed to build leaves no null entry and
    // no stray flag.
    if (isRoot) {
        _roots.push_back(object);
        _rootActive.push_back(active);
    }

    // Only for template instances; a plain object was already created with its name.
    if (const JsonNode n = node.Get("name"); n.IsValid() && node.Has("template")) {
        Step step(*this, "name");
        std::string name = object->Name();
        FieldCodec<std::string>::Read(n, name, *this);
        object->SetName(name);
    }
    if (const JsonNode t = node.Get("tag"); t.IsValid()) {
        Step step(*this, "tag");
        std::string tag = object->Tag();
        FieldCodec<std::string>::Read(t, tag, *this);
        if (!Tags::IsDefined(tag)) Error("tag '" + tag + "' is not defined in the project settings");
        else object->SetTag(tag);
    }
    // A name is tried first, then a number. The number's range is checked before the cast to
    // int32_t, so a huge value cannot wrap round into a valid layer.
    if (const JsonNode l = node.Get("layer"); l.IsValid()) {
        Step step(*this, "layer");
        if (const auto name = l.AsString()) {
            const int32_t layer = Layers::NameToLayer(*name);
            if (layer < 0) Error("layer '" + *name + "' is not defined in the project settings");
            else object->SetLayer(layer);
        } else if (const auto number = l.AsInteger(); number && *number >= 0 && *number < Layers::Count) {
            object->SetLayer(static_cast<int32_t>(*number));
        } else {
            Detail::ReportUnexpected(l, "a layer name or a number 0..31", *this);
        }
    }
    // Each placement starts from the transform's current value, so a template instance keeps the
    // prototype's position, rotation or scale for a key it leaves out.
    Transform& transform = object->GetTransform();
    if (const JsonNode p = node.Get("position"); p.IsValid()) {
        Step step(*this, "position");
        Vector3 position = transform.LocalPosition();
        ReadPlacement(p, position, kPositionRange, *this);
        transform.SetLocalPosition(position);
    }
    if (const JsonNode r = node.Get("rotation"); r.IsValid()) {
        Step step(*this, "rotation");
        Quaternion rotation = transform.LocalRotation();
        FieldCodec<Quaternion>::Read(r, rotation, *this);
        transform.SetLocalRotation(rotation);
    }
    if (const JsonNode s = node.Get("scale"); s.IsValid()) {
        Step step(*this, "scale");
        Vector3 scale = transform.LocalScale();
        ReadPlacement(s, scale, kScaleRange, *this);
        transform.SetLocalScale(scale);
    }
    // Components come before children, yet may refer to them, since references wait for
    // ResolveAll.
    if (const JsonNode c = node.Get("components"); c.IsValid()) {
        Step step(*this, "components");
        ReadComponents(c, *object);
    }
    if (const JsonNode children = node.Get("children"); children.IsValid()) {
        Step step(*this, "children");
        if (!children.IsArray()) {
            Detail::ReportUnexpected(children, "an array of objects", *this);
        } else {
            // Each entry builds a new object under this one. Unlike components, children are not
            // matched with those a template already brought, even when the names are equal.
            for (size_t i = 0; i < children.Size(); ++i) {
                Step item(*this, i);
                ReadObject(children.At(i), object, false);
            }
        }
    }
    return object;
}

// A bad entry is reported and skipped, and the rest of the array is still read.
void HierarchyReader::ReadComponents(const JsonNode& node, GameObject& object) {
    if (!node.IsArray()) {
        Detail::ReportUnexpected(node, "an array of components", *this);
        return;
    }
    std::vector<std::string> listed;  // the types this array has already given
    for (size_t i = 0; i < node.Size(); ++i) {
        Step item(*this, i);
        const JsonNode entry = node.At(i);
        std::string typeName;
        if (!Detail::ReadTypeName(entry, typeName, *this)) continue;
        // A second entry would read its fields over the first's while the first's references still
        // wait to be resolved into them.
        if (std::find(listed.begin(), listed.end(), typeName) != listed.end()) {
            Error("component type '" + typeName + "' is listed twice on this object; the second entry is skipped");
            continue;
        }
        // Recorded before the type is checked, so an unknown type listed twice gives one "unknown"
        // error and then one "listed twice" error.
        listed.push_back(typeName);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // A registered type of another kind, such as one that is not a component, gets the same
        // error as an unregistered name.
        if (type == nullptr || type->Kind != TypeKind::Component) {
            Step step(*this, "type");
            Error("unknown component type '" + typeName + "'");
            continue;
        }
        if (typeName == "Transform") {
            Error("the Transform is given by position, rotation and scale on the object");
            continue;
        }
        // On a template instance, an entry for a type it already has overrides that component.
        Component* target = nullptr;
        // Matches the exact type name and stops at the first live component, so an entry naming a
        // base type does not override a derived one.
        for (const auto& existing : object.Components()) {
            if (existing->TypeName() == typeName && existing->IsAlive()) {
                target = existing.get();
                break;
            }
        }
        // Owns a new component until AddComponent takes it; stays null when an existing one is
        // overridden, which is how the end of the loop tells the two cases apart.
        std::unique_ptr<Component> created;
        if (target == nullptr) {
            if (!type->CreateComponent) {
                Error("component type '" + typeName + "' cannot be created");
                continue;
            }
            created = type->CreateComponent();
            target = created.get();
        }
        if (const JsonNode enabled = entry.Get("enabled"); enabled.IsValid()) {
            Step step(*this, "enabled");
            bool on = target->Enabled();
            FieldCodec<bool>::Read(enabled, on, *this);
            target->SetEnabled(on);
        }
        // Fields are filled before the component joins the object. "type" and "enabled" are passed
        // along because they were handled here and are not fields of the component.
        ReadFields(*type, static_cast<Object*>(target), entry, *this, {"type", "enabled"});
        // Moving the unique_ptr does not move the component itself, so assignments queued for its
        // fields still point to the right place.
        if (created) object.AddComponent(std::move(created));
    }
}

// The JSON path is saved now because the reader will have left this position by the time
// ResolveAll reports a failure.
void HierarchyReader::ResolveLater(std::string objectPath, std::function<void(GameObject*)> assign) {
    _pending.push_back(Pending{std::move(objectPath), JsonPath(), std::move(assign)});
}

// The part before the first slash picks a root and the rest is searched below it: "Spawns/Archer1"
// looks up "Spawns", then asks its transform for "Archer1". With no slash, the root itself is the
// answer.
GameObject* HierarchyReader::FindByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    auto it = _rootsByName.find(path.substr(0, slash));
    if (it == _rootsByName.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second;
    Transform* found = it->second->GetTransform().Find(path.substr(slash + 1));
    return found != nullptr ? &found->GetGameObject() : nullptr;
}

void HierarchyReader::ResolveAll() {
    // Built here and not while roots are read, because the keys are string views and ReadObject
    // may rename a template instance after adding it to _roots.
    _rootsByName.clear();
    for (GameObject* root : _roots)
        if (root != nullptr) _rootsByName.try_emplace(root->Name(), root);
    // Assigning may not add more, but walk by index in case a reader hook does.
    for (size_t i = 0; i < _pending.size(); ++i) {
        Pending& pending = _pending[i];
        GameObject* target = FindByPath(pending.Path);
        if (target == nullptr) ErrorAt(pending.Where, "refers to '" + pending.Path + "', which is not in this file");
        // Called even when the target was not found, so the receiver is then given null.
        pending.Assign(target);
    }
    // Keeps a later read with the same reader from assigning these references again.
    _pending.clear();
}

}  // namespace Platform
