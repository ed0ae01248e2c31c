// Item icons drawn from the shipped models through the offscreen video driver: something of the
// model shows, in its own colours, centred, on a transparent background, and the same bytes
// every time.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/item_icons.h"
#include "customizer/customizer_object_config.h"
#include "customizer/unit_skin.h"
#include "customizer/unit_weapon.h"
#include "testing/shipped_engine.h"

namespace {

using Ironvale::App::IconPose;
using Ironvale::App::IconStudio;
using Ironvale::App::ItemIcon;

constexpr int32_t kSide = 64;

struct Coverage {
    int32_t Covered = 0;  // pixels with any alpha
    int32_t X0 = kSide, Y0 = kSide, X1 = -1, Y1 = -1;
    double Red = 0, Green = 0, Blue = 0;  // mean of the opaque pixels
};

Coverage Measure(const ItemIcon& icon) {
    Coverage c;
    int32_t opaque = 0;
    for (int32_t y = 0; y < icon.Side; ++y)
        for (int32_t x = 0; x < icon.Side; ++x) {
            const uint8_t* p = &icon.Rgba[(static_cast<size_t>(y) * icon.Side + x) * 4];
            if (p[3] == 0) continue;
            ++c.Covered;
            c.X0 = std::min(c.X0, x);
            c.X1 = std::max(c.X1, x);
            c.Y0 = std::min(c.Y0, y);
            c.Y1 = std::max(c.Y1, y);
            if (p[3] != 255) continue;
            ++opaque;
            c.Red += p[0];
            c.Green += p[1];
            c.Blue += p[2];
        }
    if (opaque > 0) {
        c.Red /= opaque;
        c.Green /= opaque;
        c.Blue /= opaque;
    }
    return c;
}

class ItemIcons : public Testing::ShippedEngine {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
};

TEST_F(ItemIcons, AModelFillsACentredTransparentIconInItsOwnColours) {
    auto studio = IconStudio::Open(kSide);
    ASSERT_TRUE(studio) << "the offscreen video driver gave no GL context";
    struct Case {
        const char* Config;
        IconPose Pose;
        bool BlueOverRed;  // the player's blue body, the red enemy, a gold-and-steel sword
    };
    const Case cases[] = {
        {"settings/customizer/skins/melee_knight", IconPose::Body, true},
        {"settings/customizer/skins/archer_enemy", IconPose::Body, false},
        {"settings/customizer/weapons/sword", IconPose::Weapon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Config);
        const Platform::GameObject* model = nullptr;
        if (c.Pose == IconPose::Body) {
            const auto* config = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitSkinConfig>(c.Config);
            ASSERT_NE(config, nullptr);
            model = &config->UnitSkinPrefab.Get()->GetGameObject();
        } else {
            const auto* config = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitWeaponConfig>(c.Config);
            ASSERT_NE(config, nullptr);
            model = &config->UnitWeaponPrefab.Get()->GetGameObject();
        }
        const ItemIcon icon = studio->Draw(*model, c.Pose);
        ASSERT_EQ(icon.Side, kSide);
        ASSERT_EQ(icon.Rgba.size(), static_cast<size_t>(kSide * kSide * 4));
        const Coverage m = Measure(icon);
        EXPECT_GT(m.Covered, kSide * kSide / 10) << "hardly anything of the model shows";
        // Transparent all round the border: the corners and the margin.
        for (int32_t i = 0; i < kSide; ++i)
            for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, kSide - 1}, std::pair{0, i}, std::pair{kSide - 1, i}})
                ASSERT_EQ(icon.Rgba[(static_cast<size_t>(y) * kSide + x) * 4 + 3], 0) << "border pixel " << x << "," << y;
        // Centred both ways, the longer side spanning most of the picture.
        EXPECT_NEAR((m.X0 + m.X1) / 2.0, (kSide - 1) / 2.0, 1.5);
        EXPECT_NEAR((m.Y0 + m.Y1) / 2.0, (kSide - 1) / 2.0, 1.5);
        EXPECT_GE(std::max(m.X1 - m.X0, m.Y1 - m.Y0) + 1, kSide * 8 / 10);
        EXPECT_EQ(m.Blue > m.Red, c.BlueOverRed) << "mean colour " << m.Red << ", " << m.Green << ", " << m.Blue;
        // The same model gives the same bytes.
        EXPECT_EQ(studio->Draw(*model, c.Pose).Rgba, icon.Rgba);
    }
}

}  // namespace
