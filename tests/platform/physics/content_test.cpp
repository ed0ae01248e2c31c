/*
 * Builds physics components from JSON text through the type registry and checks that the values
 * arrive. FromContent finds the type by name, creates the component, reads its fields and reports
 * content errors through a flag. The table names a type, its JSON and a check on the result; a
 * last test attaches such a collider to an object and hits it with a ray.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "physics_kit.h"
#include "platform/assets/json.h"
#include "platform/assets/reflection.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

using Platform::Component;
using Platform::Vector3;
using namespace Platform::Physics;
using namespace Testing;

namespace {

// Reads `json` into a new component of the named type, as a scene file would.
std::unique_ptr<Component> FromContent(const char* type, const char* json, bool* errors = nullptr) {
    const Platform::TypeInfo* info = Platform::TypeRegistry::Find(type);
    // An unknown type, one that can't be created and unreadable JSON all give null, and then the
    // errors flag is left as the caller set it.
    if (info == nullptr || !info->CreateComponent) return nullptr;
    auto document = Platform::JsonDocument::Parse(json);
    if (!document) return nullptr;
    std::unique_ptr<Component> component = info->CreateComponent();
    Platform::ReadContext context("test.json");
    Platform::ReadFields(*info, static_cast<Platform::Object*>(component.get()), document->Root(), context);
    if (errors != nullptr) *errors = context.HasErrors();
    return component;
}

struct ContentCase {
    const char* Type;
    const char* Json;
    // Gets the base type; the dynamic_cast to a reference inside throws if the registry made
    // another type, which fails the test.
    std::function<void(const Component&)> Check;
};

const ContentCase kCases[] = {
    {"BoxCollider", R"({"center": [0, 1, 0], "isTrigger": true, "size": [2, 3, 4]})",
     [](const Component& c) {
         const auto& box = dynamic_cast<const BoxCollider&>(c);
         EXPECT_EQ(box.Center(), Vector3(0, 1, 0));
         EXPECT_TRUE(box.IsTrigger());
         EXPECT_EQ(box.Size(), Vector3(2, 3, 4));
     }},
    {"SphereCollider", R"({"radius": 0.75})",
     [](const Component& c) { EXPECT_EQ(dynamic_cast<const SphereCollider&>(c).Radius(), 0.75f); }},
    {"CapsuleCollider", R"({"radius": 0.35, "height": 1.8, "direction": "Z"})",
     [](const Component& c) {
         const auto& capsule = dynamic_cast<const CapsuleCollider&>(c);
         EXPECT_EQ(capsule.Radius(), 0.35f);
         EXPECT_EQ(capsule.Height(), 1.8f);
         EXPECT_EQ(capsule.Direction(), CapsuleDirection::Z);
     }},
    {"MeshCollider", R"({"isTrigger": false})",
     [](const Component& c) { EXPECT_EQ(dynamic_cast<const MeshCollider&>(c).SharedMesh(), nullptr); }},
    {"Rigidbody", R"({"mass": 2.5, "drag": 0.1, "angularDrag": 0.2, "useGravity": false, "isKinematic": true})",
     [](const Component& c) {
         const auto& body = dynamic_cast<const Rigidbody&>(c);
         EXPECT_EQ(body.Mass(), 2.5f);
         EXPECT_EQ(body.Drag(), 0.1f);
         EXPECT_EQ(body.AngularDrag(), 0.2f);
         EXPECT_FALSE(body.UseGravity());
         EXPECT_TRUE(body.IsKinematic());
     }},
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.Type; }

class PhysicsContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(PhysicsContent, FieldsReadUnderTheirContentNames) {
    // Starts as true, so the check below passes only if the reader has really run and cleared it.
    bool errors = true;
    const auto component = FromContent(GetParam().Type, GetParam().Json, &errors);
    ASSERT_NE(component, nullptr) << GetParam().Type << " is not registered";
    EXPECT_FALSE(errors);
    GetParam().Check(*component);
}

// Cases are named after their type, and test names must be unique, so a type can have one row in
// the table.
INSTANTIATE_TEST_SUITE_P(Types, PhysicsContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Type); });

TEST(PhysicsContentUse, ColliderFromContentIsHitOnceAttached) {
    Platform::LogCapture quiet;
    Platform::Engine engine;
    bool errors = false;
    EXPECT_TRUE(FromContent("BoxCollider", R"({"sizee": [1, 1, 1]})", &errors) != nullptr);
    EXPECT_TRUE(errors);  // a misspelt field is a content error, not a crash

    GameObject& crate = GameObject::Create("Crate");
    crate.GetTransform().SetPosition(Vector3(0, 0, 5));
    // The object takes over the component through the unique_ptr.
    crate.AddComponent(FromContent("BoxCollider", R"({"center": [0, 0, -1], "size": [2, 2, 2]})"));
    auto hit = Physics::Raycast(Vector3(0.f), Vector3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    // The object at z 5 and the centre offset of -1 put the box's middle at 4; half its size of 2
    // brings the near face to 3.
    EXPECT_NEAR(hit->Distance, 3.f, 1e-4f);
    ResetGlobals();
}

}  // namespace
