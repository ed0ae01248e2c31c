#pragma once
// The designer panel's readouts and small actions: mesh counts of the scene, frames per second,
// a skin tried on the allied units of the field, and the button that opens the log viewer.

#include <cstdint>
#include <string>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Gameplay::UnitsCustomizer {
class UnitSkinsCategory;
class UnitSkinConfig;
}  // namespace Gameplay::UnitsCustomizer
namespace Platform::DevTools {
class LogViewer;
}
namespace Platform::UI {
class Text;
}

namespace GDPanel {

class GDTrisCount final : public Platform::Component {
public:
    IRONVALE_COMPONENT(GDTrisCount, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _trisCountText, _vertexFormat, _trisFormat, _countTris

    // Vertices (and, with _countTris, triangle indices) of every mesh of the scene into the label.
    void UpdateTrisCount();
    // The label's text for these totals.
    [[nodiscard]] std::string Describe(int64_t vertices, int64_t triangleIndices) const;

    Platform::Ref<Platform::UI::Text> _trisCountText;
    std::string _vertexFormat = "vertex: {0}";
    std::string _trisFormat = "tris: {0}";
    bool _countTris = false;

protected:
    void Start() override;
};

// Tries a skin on the field: every allied unit whose look draws from `category` wears `config`
// (and its weapon again). Nothing is bought, stored or equipped.
class UnitSkinsChanger final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitSkinsChanger, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // UnitSkinsCategory, UnitSkinConfig

    void ChangeSkin();
    // Units changed.
    static int32_t ChangeSkin(const Gameplay::UnitsCustomizer::UnitSkinsCategory& category,
                              const Gameplay::UnitsCustomizer::UnitSkinConfig& config);

    Platform::Ref<Gameplay::UnitsCustomizer::UnitSkinsCategory> UnitSkinsCategory;
    Platform::Ref<Gameplay::UnitsCustomizer::UnitSkinConfig> UnitSkinConfig;

protected:
    void Start() override;
};

class ReporterGdPanelButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(ReporterGdPanelButton, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _reporter

    void OpenReporterGUI();
    // Shows the scene's log viewer when there is one; nothing otherwise.
    void FindAndOpenReporterGUI();

    Platform::Ref<Platform::DevTools::LogViewer> _reporter;

protected:
    void Start() override;
};

}  // namespace GDPanel

namespace Utilities {

class FPSCounter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(FPSCounter, Platform::Component)

    static void Reflect(Platform::Reflector& r) { Super::Reflect(r); }

    static constexpr float fpsMeasurePeriod = 0.25f;
    static constexpr const char* display = "{0} FPS";

    [[nodiscard]] int32_t CurrentFps() const { return m_CurrentFps; }

protected:
    void Start() override;
    void Update() override;

private:
    int32_t m_FpsAccumulator = 0;
    float m_FpsNextPeriod = 0.f;
    int32_t m_CurrentFps = 0;
    Platform::Ref<Platform::UI::Text> m_Text;
};

}  // namespace Utilities
