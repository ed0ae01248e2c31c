// Cloning keeps every serialized field of every component type there is. Each registered type is
// put on one object with every field set away from its default (references to objects of the
// cloned hierarchy included); the clone must write exactly what the original writes, with its
// references pointing at the matching objects of the clone. A field left out of a component's
// copy fails here, for types that exist today and for those added later.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/json.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "testing/shipped_engine.h"

namespace {

using Json = nlohmann::json;
using Platform::Component;
using Platform::GameObject;
using Platform::TypeInfo;

constexpr const char* kRoot = "Root";
constexpr const char* kTarget = "Root/Target";

// Same-file references resolve at once, to the root or to the child that carries one component
// of every type (so a reference to any component type finds one there).
class LocalReader : public Platform::ReadContext {
public:
    LocalReader(GameObject& root, GameObject& target) : ReadContext("clone test"), _root(root), _target(target) {
        SetQuiet(true);
    }
    void ResolveLater(std::string objectPath, std::function<void(GameObject*)> assign) override {
        if (objectPath == kRoot) assign(&_root);
        else if (objectPath == kTarget) assign(&_target);
        else Error("no object " + objectPath);
    }

private:
    GameObject& _root;
    GameObject& _target;
};

// Writes a reference inside the hierarchy as its place in it, so the original and the clone
// write the same text exactly when each points into its own copy.
class LocalWriter : public Platform::WriteContext {
public:
    explicit LocalWriter(const GameObject& root) : _root(root) {}
    void WriteReference(const Platform::Object* object, Platform::JsonOut out) override {
        const GameObject* go = dynamic_cast<const GameObject*>(object);
        std::string suffix;
        if (const auto* component = dynamic_cast<const Component*>(object)) {
            go = &component->GetGameObject();
            suffix = "#" + std::string(component->TypeName());
        }
        if (go != nullptr) {
            const std::string place = PlaceOf(*go);
            if (!place.empty()) {
                out.Member("inside").SetString(place + suffix);
                return;
            }
            out.Member("outside").SetInteger(static_cast<int64_t>(object->InstanceId()));
            return;
        }
        WriteContext::WriteReference(object, out);
    }

private:
    [[nodiscard]] std::string PlaceOf(const GameObject& go) const {
        if (&go == &_root) return ".";
        for (const auto& child : _root.Children())
            if (child.get() == &go) return child->Name();
        return {};
    }
    const GameObject& _root;
};

void* AddressOf(const Component& component) {
    return const_cast<Platform::Object*>(static_cast<const Platform::Object*>(&component));
}

Json WriteField(const Platform::FieldInfo& field, const Component& component, Platform::WriteContext& context) {
    Platform::JsonDocument document;
    field.Write(field.Address(AddressOf(component)), document.RootOut(), context);
    return Json::parse(document.Text(false));
}

// True when `value` was read into the field without a problem.
bool ReadField(const Platform::FieldInfo& field, Component& component, const Json& value, Platform::ReadContext& context) {
    const size_t before = context.Problems().size();
    auto document = Platform::JsonDocument::Parse(value.dump());
    if (!document) return false;
    field.Read(document->Root(), field.Address(AddressOf(component)), context);
    return context.Problems().size() == before;
}

// Values to try instead of `value`, the nearest first. References and empty containers get a
// little of everything; the field's reader refuses what does not fit.
void Alternatives(const Json& value, const std::vector<Json>& seeds, std::vector<Json>& out, int depth = 0) {
    if (depth > 3) return;
    switch (value.type()) {
        case Json::value_t::boolean: out.push_back(!value.get<bool>()); break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const int64_t v = value.get<int64_t>();
            for (int64_t d : {1, 2, 3, -1}) out.push_back(v + d);
            break;
        }
        case Json::value_t::number_float: {
            const double v = value.get<double>();
            out.push_back(v + 1.5);
            out.push_back(v * 2. + 0.25);
            break;
        }
        case Json::value_t::string: {
            std::string text = value.get<std::string>();
            // A GUID or colour: another digit; an enumeration: another value by number.
            for (char& c : text) {
                if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
                    c = c == '1' ? '2' : '1';
                    break;
                }
            }
            if (text != value.get<std::string>()) out.push_back(text);
            out.push_back(value.get<std::string>() + "x");
            for (int64_t n = 0; n < 6; ++n) out.push_back(n);
            break;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                for (const Json& seed : seeds) out.push_back(Json::array({seed}));
                break;
            }
            std::vector<Json> first;
            Alternatives(value[0], seeds, first, depth + 1);
            for (const Json& c : first) {
                Json changed = value;
                changed[0] = c;
                out.push_back(std::move(changed));
            }
            Json longer = value;
            longer.push_back(value[0]);
            out.push_back(std::move(longer));
            break;
        }
        case Json::value_t::object: {
            if (value.empty()) {
                for (const Json& seed : seeds) out.push_back(Json{{"1", seed}});
                break;
            }
            for (const auto& [key, member] : value.items()) {
                std::vector<Json> inner;
                Alternatives(member, seeds, inner, depth + 1);
                for (const Json& c : inner) {
                    Json changed = value;
                    changed[key] = c;
                    out.push_back(std::move(changed));
                }
            }
            // An asset reference may point at another asset.
            if (value.contains("asset"))
                for (const Json& seed : seeds)
                    if (seed.is_object() && seed.contains("asset") && seed != value) out.push_back(seed);
            break;
        }
        case Json::value_t::null:
            out.insert(out.end(), seeds.begin(), seeds.end());
            break;
        default: break;
    }
}

// What an unset reference or an empty list may become: objects of the hierarchy, every shipped
// asset, and plain values for lists of them.
std::vector<Json> Seeds() {
    std::vector<Json> seeds = {Json{{"ref", kTarget}}, Json{{"ref", kRoot}}};
    const std::filesystem::path root(IRONVALE_SHIPPED_ASSETS);
    std::vector<std::string> assets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::path relative = entry.path().lexically_relative(root);
        if (relative.begin()->string() == "scenes" || relative.begin()->string() == "templates" ||
            relative.parent_path().empty())
            continue;
        // Data assets are named without ".json"; sounds and pictures by their file.
        if (relative.extension() == ".json") relative.replace_extension();
        assets.push_back(relative.generic_string());
    }
    std::sort(assets.begin(), assets.end());
    for (const std::string& asset : assets) seeds.push_back(Json{{"asset", asset}});
    for (const Json& plain : {Json(1), Json(1.5), Json("x"), Json(true), Json::object(), Json::array({1, 2}),
                              Json::array({1, 2, 3}), Json::array({1, 2, 3, 4})})
        seeds.push_back(plain);
    return seeds;
}

std::vector<const TypeInfo*> ComponentTypes() {
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* type : Platform::TypeRegistry::All())
        if (type->Kind == Platform::TypeKind::Component && type->CreateComponent) types.push_back(type);
    return types;
}

class CloneEveryField : public Testing::ShippedEngine {};

TEST_F(CloneEveryField, EveryFieldOfEveryComponentTypeSurvivesAClone) {
    const std::vector<const TypeInfo*> types = ComponentTypes();
    ASSERT_GT(types.size(), 20u) << "the registry should hold the game's component types";
    Platform::Scene& asleep = engine->PrototypeScene();
    GameObject& root = engine->CreateGameObject(kRoot, nullptr, false, &asleep);
    GameObject& target = engine->CreateGameObject("Target", &root.GetTransform(), false, &asleep);
    std::vector<Component*> originals;
    for (const TypeInfo* type : types) {
        originals.push_back(&root.AddComponent(type->CreateComponent()));
        target.AddComponent(type->CreateComponent());
    }

    LocalReader reader(root, target);
    LocalWriter writer(root);
    const std::vector<Json> seeds = Seeds();
    std::vector<std::string> unvaried;
    size_t varied = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        for (const Platform::FieldInfo& field : types[t]->Fields) {
            Component& component = *originals[t];
            const Json original = WriteField(field, component, writer);
            std::vector<Json> candidates;
            Alternatives(original, seeds, candidates);
            bool done = false;
            bool namesAdded = false;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const Json candidate = candidates[i];
                if (ReadField(field, component, candidate, reader)) {
                    if (WriteField(field, component, writer) != original) {
                        done = true;
                        break;
                    }
                } else if (!namesAdded) {
                    // An enumeration names its values when given an unknown one: try those.
                    const std::string& message = reader.Problems().back().Message;
                    const size_t list = message.find("(one of: ");
                    if (list != std::string::npos) {
                        namesAdded = true;
                        std::string names = message.substr(list + 9, message.size() - list - 10);
                        for (size_t at = 0; at <= names.size();) {
                            const size_t comma = std::min(names.find(", ", at), names.size());
                            candidates.emplace_back(names.substr(at, comma - at));
                            at = comma + 2;
                        }
                    }
                }
                ReadField(field, component, original, reader);  // back to the default before the next try
            }
            if (done) ++varied;
            else unvaried.push_back(types[t]->Name + "." + field.Name + " = " + original.dump());
        }
    }
    EXPECT_TRUE(unvaried.empty()) << "no value away from the default could be given to:\n  "
                                  << testing::PrintToString(unvaried);
    EXPECT_GT(varied, 50u);

    GameObject& clone = engine->InstantiateInto(root, asleep, nullptr, false);
    LocalWriter cloneWriter(clone);
    ASSERT_EQ(clone.Components().size(), root.Components().size());
    for (size_t t = 0; t < types.size(); ++t) {
        const Component* copy = nullptr;
        for (const auto& c : clone.Components())
            if (c->TypeName() == types[t]->Name && copy == nullptr) copy = c.get();
        ASSERT_NE(copy, nullptr) << types[t]->Name << " was not cloned";
        for (const Platform::FieldInfo& field : types[t]->Fields)
            EXPECT_EQ(WriteField(field, *copy, cloneWriter).dump(), WriteField(field, *originals[t], writer).dump())
                << types[t]->Name << "." << field.Name << " differs in the clone";
    }
}

}  // namespace
