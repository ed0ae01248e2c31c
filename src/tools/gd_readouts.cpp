/*
 * Holds four separate testers' controls that share no state: a mesh count, a skin change for
 * allied units, a way into the log viewer and a frame rate display. The first three subscribe in
 * Start to a button on their own object and work when it is clicked. The frame rate display
 * instead counts its own updates and rewrites its label once per period.
 */
#include "tools/gd_readouts.h"

#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "customizer/customizer_object_config.h"
#include "customizer/unit_skins_category.h"
#include "customizer/unit_visualization.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/devtools/log_viewer.h"
#include "platform/geometry/mesh.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace GDPanel {

// ---------------------------------------------------------------- GDTrisCount

void GDTrisCount::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_trisCountText", &GDTrisCount::_trisCountText);
    r.Field("_vertexFormat", &GDTrisCount::_vertexFormat);
    r.Field("_trisFormat", &GDTrisCount::_trisFormat);
    r.Field("_countTris", &GDTrisCount::_countTris);
}

void GDTrisCount::Start() {
    if (auto* button = GetComponent<Platform::UI::Button>()) button->OnClick.Subscribe(this, [this] { UpdateTrisCount(); });
}

// The second line appears only with _countTris on. It prints the index count as passed in,
// undivided: 36 indices read as 36.
std::string GDTrisCount::Describe(int64_t vertices, int64_t triangleIndices) const {
    std::string text = Platform::Format(_vertexFormat, vertices);
    if (_countTris) text += "\n" + Platform::Format(_trisFormat, triangleIndices);
    return text;
}

void GDTrisCount::UpdateTrisCount() {
    // Every mesh is a mesh filter's here: skinned bodies draw rigid parts through mesh filters too.
    int64_t vertices = 0, indices = 0;
    // Counted per filter, not per distinct mesh: ten filters sharing a mesh of 24 vertices add
    // 240.
    for (const auto* filter : Platform::Object::FindObjectsOfType<Platform::Geometry::MeshFilter>()) {
        const auto& mesh = filter->SharedMesh();
        // A filter with no mesh assigned adds nothing.
        if (!mesh) continue;
        vertices += static_cast<int64_t>(mesh->Positions.size());
        if (_countTris) indices += static_cast<int64_t>(mesh->Indices.size());
    }
    if (Platform::UI::Text* text = _trisCountText.Get()) text->SetText(Describe(vertices, indices));
}

// ---------------------------------------------------------------- UnitSkinsChanger

void UnitSkinsChanger::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("UnitSkinsCategory", &UnitSkinsChanger::UnitSkinsCategory);
    r.Field("UnitSkinConfig", &UnitSkinsChanger::UnitSkinConfig);
}

void UnitSkinsChanger::Start() {
    if (auto* button = GetComponent<Platform::UI::Button>()) button->OnClick.Subscribe(this, [this] { ChangeSkin(); });
}

void UnitSkinsChanger::ChangeSkin() {
    const auto* category = UnitSkinsCategory.Get();
    const auto* config = UnitSkinConfig.Get();
    // Both the category and the skin must be set, or the click does nothing.
    if (category != nullptr && config != nullptr) ChangeSkin(*category, *config);
}

int32_t UnitSkinsChanger::ChangeSkin(const Gameplay::UnitsCustomizer::UnitSkinsCategory& category,
                                     const Gameplay::UnitsCustomizer::UnitSkinConfig& config) {
    const Ironvale::LevelCore* core = Ironvale::LevelCore::Instance();
    // No level is running, so there are no units to change.
    if (core == nullptr) return 0;
    int32_t changed = 0;
    for (const auto& unit : core->UnitFabric().GetAllies()) {
        Ironvale::UnitVisualization* look = unit->UnitVisualization();
        // Categories are compared by address, so a unit matches only if it refers to this very
        // category object.
        if (look == nullptr || look->UnitSkinsCategory() != &category) continue;
        // Read before the skin is replaced, so that the weapon the unit held can be spawned again
        // on the new look.
        const auto* weapon = look->SpawnedUnitWeaponConfig();
        look->SpawnUnitSkin(&config);
        look->SpawnUnitWeapon(weapon);
        // Counts each matching unit, including one that already wore this skin.
        ++changed;
    }
    return changed;
}

// ---------------------------------------------------------------- ReporterGdPanelButton

void ReporterGdPanelButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_reporter", &ReporterGdPanelButton::_reporter);
}

void ReporterGdPanelButton::Start() {
    if (auto* button = GetComponent<Platform::UI::Button>())
        button->OnClick.Subscribe(this, [this] {
            // Decided at each click, so a viewer set after Start is still used.
            if (_reporter) OpenReporterGUI();
            else FindAndOpenReporterGUI();
        });
}

void ReporterGdPanelButton::OpenReporterGUI() {
    if (Platform::DevTools::LogViewer* viewer = _reporter.Get()) viewer->Show();
}

void ReporterGdPanelButton::FindAndOpenReporterGUI() {
    // The viewer found isn't kept, so each click searches again; with none in the scene nothing
    // opens.
    if (auto* viewer = Platform::Object::FindObjectOfType<Platform::DevTools::LogViewer>()) viewer->Show();
}

}  // namespace GDPanel

namespace Utilities {

void FPSCounter::Start() {
    // The first period begins here, so time spent before Start doesn't lower the first reading.
    m_FpsNextPeriod = Platform::Time::RealtimeSinceStartup() + fpsMeasurePeriod;
    m_Text = GetComponent<Platform::UI::Text>();
}

void FPSCounter::Update() {
    ++m_FpsAccumulator;
    // Frames are only counted until the period has passed; the label keeps its last value
    // meanwhile.
    if (Platform::Time::RealtimeSinceStartup() <= m_FpsNextPeriod) return;
    // Divides by the set period, not the time really elapsed, and drops the fraction. With a
    // period of 0.5, 29 frames give 58.
    m_CurrentFps = static_cast<int32_t>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
    // Steps from the old deadline, not from now, so late frames don't make the schedule drift:
    // with a period of 0.5, a deadline of 10.5 reached at 10.52 is followed by 11.0.
    m_FpsNextPeriod += fpsMeasurePeriod;
    if (Platform::UI::Text* text = m_Text.Get()) text->SetText(Platform::Format(display, m_CurrentFps));
}

}  // namespace Utilities

IRONVALE_REGISTER_COMPONENT(GDPanel::GDTrisCount)
IRONVALE_REGISTER_COMPONENT(GDPanel::UnitSkinsChanger)
IRONVALE_REGISTER_COMPONENT(GDPanel::ReporterGdPanelButton)
IRONVALE_REGISTER_COMPONENT(Utilities::FPSCounter)
