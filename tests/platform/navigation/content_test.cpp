/*
 * Builds navigation components the way content does, from a type name and a JSON object, and reads
 * the values back through their getters. The helper goes from the type registry to a new component
 * and fills it by reflection, so a renamed type or field shows up here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/json.h"
#include "platform/assets/reflection.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_modifier.h"

using Platform::Component;
using namespace Platform::Navigation;

namespace {

std::unique_ptr<Component> FromContent(const char* type, const char* json) {
    const Platform::TypeInfo* info = Platform::TypeRegistry::Find(type);
    // Null covers an unknown type, one that cannot be created as a component, and malformed JSON;
    // the callers' ASSERT_NE catches all three.
    if (info == nullptr || !info->CreateComponent) return nullptr;
    auto document = Platform::JsonDocument::Parse(json);
    if (!document) return nullptr;
    std::unique_ptr<Component> component = info->CreateComponent();
    Platform::ReadContext context("test.json");
    Platform::ReadFields(*info, static_cast<Platform::Object*>(component.get()), document->Root(), context);
    // Reports read errors but still returns the component, so the caller's checks go on to show
    // which values are off.
    EXPECT_FALSE(context.HasErrors()) << type;
    return component;
}

TEST(NavigationContent, AgentFieldsReadUnderTheirContentNames) {
    const auto component = FromContent("NavMeshAgent", R"({"speed": 5, "acceleration": 12, "angularSpeed": 360,
        "stoppingDistance": 0.2, "radius": 0.4, "height": 1.2, "updateRotation": false})");
    ASSERT_NE(component, nullptr);
    // A cast to a reference throws if the registry built some other type, which fails the test.
    const auto& agent = dynamic_cast<const NavMeshAgent&>(*component);
    EXPECT_EQ(agent.Speed(), 5.f);
    EXPECT_EQ(agent.Acceleration(), 12.f);
    EXPECT_EQ(agent.AngularSpeed(), 360.f);
    EXPECT_EQ(agent.StoppingDistance(), 0.2f);
    EXPECT_EQ(agent.Radius(), 0.4f);
    EXPECT_EQ(agent.Height(), 1.2f);
    EXPECT_FALSE(agent.UpdateRotation());
}

TEST(NavigationContent, ModifierFieldsReadUnderTheirContentNames) {
    const auto component =
        FromContent("NavMeshModifier", R"({"ignoreFromBuild": true, "notWalkable": true, "applyToChildren": false})");
    ASSERT_NE(component, nullptr);
    const auto& modifier = dynamic_cast<const NavMeshModifier&>(*component);
    EXPECT_TRUE(modifier.IgnoreFromBuild());
    EXPECT_TRUE(modifier.NotWalkable());
    EXPECT_FALSE(modifier.ApplyToChildren());
}

}  // namespace
