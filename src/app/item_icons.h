#pragma once
// The shop's item icons, drawn from the items' own models by the game's renderer: every skin
// and weapon config under settings/customizer/ gets a square picture with a transparent
// background. The camera, the light and the framing are fixed here, so the same models give
// the same pixels on the same machine.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class GameObject;
}

namespace Ironvale::App {

// Straight (not premultiplied) RGBA rows from the top, `Side` × `Side` pixels.
struct ItemIcon {
    int32_t Side = 0;
    std::vector<uint8_t> Rgba;
};

// How a model is shown: a body stands and turns a little to the viewer; a weapon lies across the
// picture, its longest side on the diagonal and its broad face to the viewer.
enum class IconPose : int32_t { Body = 0, Weapon = 1 };

// A hidden window and the renderer, with the camera and light of every icon. Needs a GL context
// (SDL_VIDEODRIVER=offscreen without a display) and a running Engine.
class IconStudio {
public:
    // Null, with one error line saying why, when no window or renderer can be made.
    [[nodiscard]] static std::unique_ptr<IconStudio> Open(int32_t side);
    ~IconStudio();
    IconStudio(const IconStudio&) = delete;
    IconStudio& operator=(const IconStudio&) = delete;

    // Draws a copy of the template prototype `model` alone, framed to fill the picture but for a
    // thin margin; the copy is gone afterwards. An empty icon (Side 0) when nothing of it shows.
    [[nodiscard]] ItemIcon Draw(const Platform::GameObject& model, IconPose pose);

private:
    struct Impl;
    explicit IconStudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// render-icons: every config of settings/customizer/skins/ and settings/customizer/weapons/ in
// the loaded assets, written as <out>/skins/<config>.png and <out>/weapons/<config>.png (8-bit
// RGBA; the content build packs them smaller). One line per icon on `report`. Returns the
// number of problems (each logged as one error line naming the config).
[[nodiscard]] int32_t RenderItemIcons(const std::filesystem::path& out, int32_t side, std::ostream& report);

}  // namespace Ironvale::App
