#include "app/item_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

#include "customizer/customizer_object_config.h"
#include "customizer/unit_skin.h"
#include "customizer/unit_weapon.h"
#include "platform/assets/asset_store.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_module.h"
#include "platform/render/renderer.h"

namespace Ironvale::App {

namespace {

using Platform::Bounds;
using Platform::Color;
using Platform::Quaternion;
using Platform::Vector3;

// Each icon pixel is 4 × 4 samples of a picture drawn without multisampling: a sample is either
// the model or the background, so coverage is exact and the same on every driver.
constexpr int32_t kSamples = 4;
// Free border on each side, as a share of the side: the widest extent of the model fills the rest.
constexpr float kMargin = 0.05f;
// A body turns this far from facing the viewer and is seen a little from above.
constexpr float kBodyYaw = 200.f;
constexpr float kBodyPitch = -12.f;
// A weapon turns this far about its long side, so its thickness shows.
constexpr float kWeaponTilt = 25.f;
// The sun comes from the upper left, in front of the model, a little softer than on the field (so
// steel and white keep their shading); the ambient light is the field's.
const Vector3 kLightTravel = Platform::Math::Normalize(Vector3(0.6f, -0.65f, 0.45f));
constexpr Color kLightColor{1.f, 0.96f, 0.9f, 1.f};
constexpr float kLightIntensity = 0.8f;
constexpr Color kAmbient{0.45f, 0.48f, 0.55f, 1.f};

// The world box of every renderer of `object` and below; false when there is none.
bool ModelBounds(const Platform::GameObject& object, Bounds& out) {
    bool any = false;
    for (Platform::Render::Renderer* renderer : object.GetComponentsInChildren<Platform::Render::Renderer>()) {
        Bounds box;
        if (!renderer->WorldBounds(box)) continue;
        if (!any) out = box;
        out.Min = Platform::Math::Min(out.Min, box.Min);
        out.Max = Platform::Math::Max(out.Max, box.Max);
        any = true;
    }
    return any;
}

// The turn that lays a weapon across the picture: the axis along which its box is thinnest faces
// the viewer (a blade's flat, a bow's curve), and the axis along which it reaches furthest from
// its grip (the model's origin) runs up and to the right, that far end at the top.
Quaternion WeaponTurn(const Bounds& local) {
    const Vector3 size = local.Max - local.Min;
    const Vector3 reach = Platform::Math::Max(Platform::Math::Abs(local.Min), Platform::Math::Abs(local.Max));
    int32_t thin = 0, reaching = -1;
    for (int32_t axis = 1; axis < 3; ++axis)
        if (size[axis] < size[thin]) thin = axis;
    for (int32_t axis = 0; axis < 3; ++axis)
        if (axis != thin && (reaching < 0 || reach[axis] > reach[reaching])) reaching = axis;
    Vector3 along(0.f), facing(0.f);
    along[reaching] = local.Max[reaching] >= -local.Min[reaching] ? 1.f : -1.f;
    facing[thin] = 1.f;
    // Where those axes go: the camera looks along +Z, so the viewer is at -Z. A look rotation
    // takes +Z to its forward and +Y to its up: through it and back, `facing` goes to the viewer
    // and `along` to the diagonal.
    const Vector3 toAlong = Platform::Math::Normalize(Vector3(1.f, 1.f, 0.f));
    const Vector3 toFacing(0.f, 0.f, -1.f);
    const Quaternion lay = Platform::Math::LookRotation(toFacing, toAlong) *
                           Platform::Math::Inverse(Platform::Math::LookRotation(facing, along));
    return Platform::Math::AngleAxis(kWeaponTilt, toAlong) * lay;
}

// A frame as read back: RGB of every sample, rows from the top.
struct Shot {
    std::vector<uint8_t> Rgba;
    int32_t Width = 0;
    int32_t Height = 0;
};

}  // namespace

struct IconStudio::Impl {
    Platform::Engine* EngineInUse = nullptr;
    std::unique_ptr<Platform::Render::RenderModule> Render;
    int32_t Side = 0;
    int32_t Canvas = 0;  // samples per side
    Platform::GameObject* CameraObject = nullptr;
    Platform::GameObject* LightObject = nullptr;
    // What the studio changed for the rest of the run, given back when it closes.
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    Color Ambient;

    Platform::Camera& Lens() const { return *CameraObject->GetComponent<Platform::Camera>(); }

    bool Take(const Color& background, Shot& shot) {
        Lens().SetBackgroundColor(background);
        Platform::Render::GlRenderer* renderer = Render->Renderer();
        renderer->RenderFrame(Canvas, Canvas, 0.f);
        return renderer->ReadPixels(shot.Rgba, shot.Width, shot.Height) && shot.Width == Canvas && shot.Height == Canvas;
    }

    // Which samples the model covers: the same colour on a black and on a white background.
    bool Coverage(std::vector<uint8_t>& covered, Shot& onBlack) {
        Shot onWhite;
        if (!Take(Color(0.f, 0.f, 0.f, 1.f), onBlack) || !Take(Color(1.f, 1.f, 1.f, 1.f), onWhite)) return false;
        covered.assign(static_cast<size_t>(Canvas) * Canvas, 0);
        for (size_t i = 0; i < covered.size(); ++i) {
            const uint8_t* b = &onBlack.Rgba[i * 4];
            const uint8_t* w = &onWhite.Rgba[i * 4];
            covered[i] = b[0] == w[0] && b[1] == w[1] && b[2] == w[2] ? 1 : 0;
        }
        return true;
    }

    // Points the orthographic camera (looking along +Z) at the box `center` ± `half` (camera axes).
    void Aim(const Vector3& center, float halfSide, float depth) {
        Platform::Camera& lens = Lens();
        lens.SetOrthographicSize(std::max(halfSide, 0.01f));
        lens.SetClipPlanes(0.05f, depth * 4.f + 1.f);
        CameraObject->GetTransform().SetPosition(center - Vector3(0.f, 0.f, depth * 2.f + 0.5f));
    }
};

IconStudio::IconStudio(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

IconStudio::~IconStudio() {
    if (!_impl) return;
    if (_impl->CameraObject != nullptr) Platform::Object::DestroyImmediate(_impl->CameraObject);
    if (_impl->LightObject != nullptr) Platform::Object::DestroyImmediate(_impl->LightObject);
    _impl->Render.reset();
    Platform::Screen::SetSize(_impl->ScreenWidth, _impl->ScreenHeight);
    Platform::Render::RenderSettings::SetAmbientLight(_impl->Ambient);
}

std::unique_ptr<IconStudio> IconStudio::Open(int32_t side) {
    auto impl = std::make_unique<Impl>();
    impl->Side = side;
    impl->Canvas = side * kSamples;
    impl->ScreenWidth = Platform::Screen::Width();
    impl->ScreenHeight = Platform::Screen::Height();
    impl->Ambient = Platform::Render::RenderSettings::AmbientLight();
    impl->Render = std::make_unique<Platform::Render::RenderModule>();
    Platform::Render::WindowOptions options;
    options.Width = impl->Canvas;
    options.Height = impl->Canvas;
    options.Title = "Ironvale icons";
    options.Hidden = true;
    options.Vsync = false;
    options.Resizable = false;
    options.Samples = 1;
    if (!impl->Render->OpenWindow(options)) {
        Platform::Log::Error("render-icons: no window with a GL context could be opened (without a display, set "
                             "SDL_VIDEODRIVER=offscreen)");
        return nullptr;
    }
    // The camera's rectangle is a share of the screen: the screen is the icon's canvas.
    Platform::Screen::SetSize(impl->Canvas, impl->Canvas);
    Platform::Render::RenderSettings::SetAmbientLight(kAmbient);

    impl->CameraObject = &Platform::GameObject::Create("IconCamera");
    Platform::Camera& lens = impl->CameraObject->AddComponent<Platform::Camera>();
    lens.SetOrthographic(true);
    lens.SetClearFlags(Platform::CameraClearFlags::SolidColor);

    impl->LightObject = &Platform::GameObject::Create("IconLight");
    impl->LightObject->GetTransform().SetRotation(Platform::Math::LookRotation(kLightTravel));
    Platform::Render::Light& sun = impl->LightObject->AddComponent<Platform::Render::Light>();
    sun.SetColor(kLightColor);
    sun.SetIntensity(kLightIntensity);
    // Small pictures read better without the model shadowing itself in blotches.
    sun.SetShadows(Platform::Render::LightShadows::None);
    return std::unique_ptr<IconStudio>(new IconStudio(std::move(impl)));
}

ItemIcon IconStudio::Draw(const Platform::GameObject& model, IconPose pose) {
    Impl& s = *_impl;
    Platform::GameObject& copy = Platform::Object::Instantiate(model, nullptr);
    Platform::Transform& root = copy.GetTransform();
    root.SetPosition(Vector3(0.f));
    root.SetRotation(Platform::Math::Identity());
    Bounds box;
    ItemIcon icon;
    if (!ModelBounds(copy, box)) {
        Platform::Object::DestroyImmediate(&copy);
        return icon;
    }
    root.SetRotation(pose == IconPose::Weapon
                         ? WeaponTurn(box)
                         : Platform::Math::AngleAxis(kBodyPitch, Platform::Math::Right) *
                               Platform::Math::AngleAxis(kBodyYaw, Platform::Math::Up));
    ModelBounds(copy, box);

    // A first picture framed by the box (which may be loose for turned parts), then the tight
    // frame of what it covers.
    const float depth = Platform::Math::Length(box.Size()) + 0.1f;
    float half = std::max(box.Size().x, box.Size().y) * 0.5f;
    Vector3 center = box.Center();
    std::vector<uint8_t> covered;
    Shot shot;
    bool drawn = false;
    for (int32_t pass = 0; pass < 2; ++pass) {
        s.Aim(center, half, depth);
        if (!s.Coverage(covered, shot)) break;
        int32_t x0 = s.Canvas, y0 = s.Canvas, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < s.Canvas; ++y)
            for (int32_t x = 0; x < s.Canvas; ++x)
                if (covered[static_cast<size_t>(y) * s.Canvas + x] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) break;
        if (pass == 1) {
            drawn = true;
            break;
        }
        // Samples to world units; rows run from the top, world y up.
        const float perSample = half * 2.f / static_cast<float>(s.Canvas);
        const float cx = (static_cast<float>(x0 + x1 + 1) * 0.5f - static_cast<float>(s.Canvas) * 0.5f) * perSample;
        const float cy = (static_cast<float>(s.Canvas) * 0.5f - static_cast<float>(y0 + y1 + 1) * 0.5f) * perSample;
        const float extent = static_cast<float>(std::max(x1 - x0 + 1, y1 - y0 + 1)) * perSample;
        center += Vector3(cx, cy, 0.f);
        half = extent * 0.5f / (1.f - 2.f * kMargin);
    }
    Platform::Object::DestroyImmediate(&copy);
    if (!drawn) return icon;

    // Each pixel: the share of its samples the model covers, and their mean colour.
    icon.Side = s.Side;
    icon.Rgba.assign(static_cast<size_t>(s.Side) * s.Side * 4, 0);
    for (int32_t y = 0; y < s.Side; ++y)
        for (int32_t x = 0; x < s.Side; ++x) {
            std::array<uint32_t, 3> sum{};
            uint32_t count = 0;
            for (int32_t sy = 0; sy < kSamples; ++sy)
                for (int32_t sx = 0; sx < kSamples; ++sx) {
                    const size_t i = static_cast<size_t>(y * kSamples + sy) * s.Canvas + (x * kSamples + sx);
                    if (covered[i] == 0) continue;
                    for (size_t c = 0; c < 3; ++c) sum[c] += shot.Rgba[i * 4 + c];
                    ++count;
                }
            if (count == 0) continue;
            uint8_t* out = &icon.Rgba[(static_cast<size_t>(y) * s.Side + x) * 4];
            for (size_t c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            out[3] = static_cast<uint8_t>((count * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return icon;
}

namespace {

// The config files of one catalogue folder, by name.
std::vector<std::string> ConfigNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int32_t RenderItemIcons(const std::filesystem::path& out, int32_t side, std::ostream& report) {
    auto studio = IconStudio::Open(side);
    if (!studio) return 1;
    int32_t problems = 0;
    const auto catalogue = Platform::AssetStore::Root() / "settings" / "customizer";
    struct Folder {
        const char* Name;
        IconPose Pose;
    };
    for (const Folder folder : {Folder{"skins", IconPose::Body}, Folder{"weapons", IconPose::Weapon}}) {
        for (const std::string& name : ConfigNames(catalogue / folder.Name)) {
            const std::string path = std::string("settings/customizer/") + folder.Name + "/" + name;
            const Platform::GameObject* model = nullptr;
            if (folder.Pose == IconPose::Body) {
                const auto* config = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitSkinConfig>(path);
                const auto* skin = config != nullptr ? config->UnitSkinPrefab.Get() : nullptr;
                if (skin != nullptr) model = &skin->GetGameObject();
            } else {
                const auto* config = Platform::AssetStore::Load<Gameplay::UnitsCustomizer::UnitWeaponConfig>(path);
                const auto* weapon = config != nullptr ? config->UnitWeaponPrefab.Get() : nullptr;
                if (weapon != nullptr) model = &weapon->GetGameObject();
            }
            if (model == nullptr) {
                Platform::Log::Error(Platform::Format("render-icons: |{0}| names no model to draw", path));
                ++problems;
                continue;
            }
            const ItemIcon icon = studio->Draw(*model, folder.Pose);
            const auto file = out / folder.Name / (name + ".png");
            if (icon.Side == 0) {
                Platform::Log::Error(Platform::Format("render-icons: the model of |{0}| shows nothing", path));
                ++problems;
            } else if (!Platform::Render::WritePng(file, icon.Rgba, icon.Side, icon.Side)) {
                ++problems;  // the line saying why is logged
            } else {
                report << "render-icons: " << file.string() << '\n';
            }
        }
    }
    return problems;
}

}  // namespace Ironvale::App
