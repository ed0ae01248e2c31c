/*
 * Checks materials from both content and code: some are read from JSON through the asset store,
 * others are built in the test and handed to mesh renderers. The content tests compare the loaded
 * fields and the log lines for bad ones, while the renderer test follows one shared material into
 * a per-renderer copy and then into a cloned object. The asset store is static state, so the
 * fixture empties it after each test. A LogCapture has to exist before the call whose message it
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace {

using Platform::AssetStore;
using Platform::Color;
using Platform::LogCapture;
using namespace Platform::Render;
using namespace Platform::Geometry;

class Materials : public testing::Test {
protected:
    void TearDown() override { AssetStore::Clear(); }
};

TEST_F(Materials, ReadFromContentWithNamedProperties) {
    auto* m = dynamic_cast<Material*>(AssetStore::LoadFromText("materials/ring", R"({
        "type": "Material", "shading": "Unlit", "blend": "Transparent", "doubleSided": true,
        "colors": {"_Color": "#3B82F6", "_TintColor": [1, 1, 1, 0.5]},
        "floats": {"_ForcePowerup": 0.25},
        "mainTexture": "sprites/ring.png", "mainTextureOffset": [0.5, 0], "mainTextureScale": [2, 2]
    })"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Shading(), ShadingModel::Unlit);
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_TRUE(m->DoubleSided());
    // Hex F6 is 246 / 255, about 0.965, and the tint's blue of 1 leaves it unchanged.
    EXPECT_NEAR(m->CombinedColor().b, 0.965f, 1e-3f);
    EXPECT_NEAR(m->CombinedColor().a, 0.5f, 1e-6f);  // _Color × _TintColor
    EXPECT_FLOAT_EQ(m->Powerup(), 0.25f);
    EXPECT_EQ(m->MainTextureOffset(), Platform::Vector2(0.5f, 0.f));
    EXPECT_EQ(m->MainTexturePath(), "sprites/ring.png");
}

TEST_F(Materials, UnknownPropertiesReadAsDefaultsAndBadValuesAreRefused) {
    Material m;
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    // An unset colour reads as white, which changes nothing when colours are multiplied, and an
    // unset float reads as zero.
    EXPECT_EQ(m.GetColor("_Whatever"), Color(1.f));
    EXPECT_EQ(m.GetFloat("_Whatever"), 0.f);
    LogCapture log;
    m.SetFloat(Material::PowerupProperty, std::nanf(""));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "_ForcePowerup"));
    // The refused NaN leaves no entry behind, so the property still counts as unset.
    EXPECT_FALSE(m.HasProperty(Material::PowerupProperty));
    // The glow is clamped to what the shader understands.
    m.SetFloat(Material::PowerupProperty, 4.f);
    EXPECT_FLOAT_EQ(m.Powerup(), 1.f);
    // Read before the offset is set, so the comparison shows that setting it raises the version.
    const uint64_t before = m.Version();
    m.SetMainTextureOffset({0.1f, 0.f});
    EXPECT_GT(m.Version(), before);
}

TEST_F(Materials, OwnInstanceChangesOneRendererOnly) {
    Platform::Engine engine;
    Material shared;
    shared.SetMainColor({0.f, 0.f, 1.f, 1.f});
    auto make = [&] {
        auto& go = Platform::GameObject::Create("Part");
        go.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&shared);
        return &r;
    };
    MeshRenderer* a = make();
    MeshRenderer* b = make();
    // GetMaterial gives this renderer its own copy, which SharedMaterial then returns for it too;
    // b still points at the original.
    a->GetMaterial().SetFloat(Material::PowerupProperty, 1.f);
    EXPECT_TRUE(a->HasOwnMaterial());
    EXPECT_EQ(&b->SharedMaterial(), &shared);
    EXPECT_FLOAT_EQ(a->SharedMaterial().Powerup(), 1.f);
    EXPECT_FLOAT_EQ(shared.Powerup(), 0.f);
    // The copy starts from the shared values, so the colour survives and only the glow differs.
    EXPECT_EQ(a->SharedMaterial().MainColor(), shared.MainColor());
    // A clone of the glowing part glows on its own copy.
    auto& clone = Platform::Object::Instantiate(a->GetGameObject());
    auto* cloned = clone.GetComponent<MeshRenderer>();
    EXPECT_TRUE(cloned->HasOwnMaterial());
    EXPECT_NE(&cloned->SharedMaterial(), &a->SharedMaterial());
    EXPECT_FLOAT_EQ(cloned->SharedMaterial().Powerup(), 1.f);
    // Without any material the plain white one is drawn.
    b->SetSharedMaterial(nullptr);
    EXPECT_EQ(&b->SharedMaterial(), &Renderer::DefaultMaterial());
}

TEST_F(Materials, ContentErrorsNameTheField) {
    LogCapture log;
    // The asset still loads with what could be read; each bad field is one line.
    auto* m = dynamic_cast<Material*>(
        AssetStore::LoadFromText("materials/bad", R"({"type": "Material", "blend": "Glassy", "shine": 2})"));
    ASSERT_NE(m, nullptr);
    // An unknown blend name falls back to Opaque instead of failing the load.
    EXPECT_EQ(m->Blend(), BlendMode::Opaque);
    EXPECT_TRUE(log.Contains("Glassy"));
    EXPECT_TRUE(log.Contains("shine"));
}

}  // namespace
