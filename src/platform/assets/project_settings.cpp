/*
 * Holds the project's settings, one set per thread, and passes them on to the tag and layer
 * registries. Load reads the file into a separate object, reports and repairs what is wrong, then
 * replaces this thread's settings and calls Apply. Apply defines tags, names layers and derives
 * the collision masks that LayersCollide reads, so those masks follow the settings only once it
 * has run.
 */
#include "platform/assets/project_settings.h"

#include "platform/assets/asset_store.h"
#include "platform/core/format.h"
#include "platform/core/layers.h"

namespace Platform {

namespace {
// Created on a thread's first use, with layer 0 named and Apply already run, so Current works
// before any Load. The initialiser calls Apply on its local object; going through Settings() there
// would re-enter the initialisation.
ProjectSettings& Settings() {
    thread_local ProjectSettings settings = [] {
        ProjectSettings s;
        s.layers[0] = "Default";
        s.Apply();
        return s;
    }();
    return settings;
}
}  // namespace

// A navigation cell finer than a centimetre, or a step finer than a millisecond, makes the bake
// or the loop run for ever; coarser than these bounds nothing works either.
void NavigationSettings::Reflect(Reflector& r) {
    r.Field("agentRadius", &NavigationSettings::agentRadius, FieldRange::Above(0.0, 10.0))
        .Field("agentHeight", &NavigationSettings::agentHeight, FieldRange::Above(0.0, 20.0))
        .Field("agentMaxClimb", &NavigationSettings::agentMaxClimb, FieldRange::Between(0.0, 10.0))
        .Field("agentMaxSlope", &NavigationSettings::agentMaxSlope, FieldRange::Between(0.0, 90.0))
        .Field("cellSize", &NavigationSettings::cellSize, FieldRange::Between(0.01, 1.0))
        .Field("cellHeight", &NavigationSettings::cellHeight, FieldRange::Between(0.01, 1.0));
}

// The time steps from 0.001 to 0.1 seconds correspond to 1000 down to 10 steps a second.
void ProjectSettings::Reflect(Reflector& r) {
    r.Field("tags", &ProjectSettings::tags)
        .Field("layers", &ProjectSettings::layers)
        .Field("ignoredCollisions", &ProjectSettings::ignoredCollisions)
        .Field("frameDelta", &ProjectSettings::frameDelta, FieldRange::Between(0.001, 0.1))     // seconds
        .Field("fixedDelta", &ProjectSettings::fixedDelta, FieldRange::Between(0.001, 0.1))     // seconds
        .Field("headlessScreen", &ProjectSettings::headlessScreen, FieldRange::Between(16, 16384))  // pixels
        .Field("queriesHitTriggers", &ProjectSettings::queriesHitTriggers)
        .Field("navigation", &ProjectSettings::navigation);
}

const ProjectSettings& ProjectSettings::Current() { return Settings(); }

namespace {
// Filled again by each Load on this thread, so the list describes the latest one only.
std::vector<ContentProblem>& Problems() {
    thread_local std::vector<ContentProblem> problems;  // set-up, as the settings themselves
    return problems;
}
}  // namespace

const std::vector<ContentProblem>& ProjectSettings::LoadProblems() { return Problems(); }

// Does not report failure through its result: a missing or malformed file leaves the defaults, and
// the reasons are found in LoadProblems. The returned reference is to this thread's single
// settings object, so a later Load on the same thread changes what it shows.
const ProjectSettings& ProjectSettings::Load(const std::filesystem::path& assetsRoot) {
    ProjectSettings loaded;
    ReadContext context("project_settings.json");
    std::string text;
    if (!AssetStore::ReadFile(assetsRoot / "project_settings.json", text)) {
        context.Error("not found in " + assetsRoot.string() + "; using the built-in defaults");
    } else {
        std::string error;
        auto document = JsonDocument::Parse(text, &error);
        if (!document) context.Error(error);
        else ReadFields(RecordInfo<ProjectSettings>(), &loaded, document->Root(), context, {});
    }
    // Only reported; the surplus tags stay in the list and Apply still hands them to Tags::Define.
    if (loaded.tags.size() > MaxTags) context.Error(Format("has {0} tags, at most {1}", loaded.tags.size(), MaxTags));
    // Both steps are replaced even if just one is wrong: frameDelta 0 with fixedDelta 0.01 becomes
    // 1/60 and 0.02.
    if (loaded.frameDelta <= 0.f || loaded.fixedDelta <= 0.f) {
        context.Error("frameDelta and fixedDelta must be above 0; using 1/60 and 0.02");
        loaded.frameDelta = 1.f / 60.f;
        loaded.fixedDelta = 0.02f;
    }
    if (loaded.headlessScreen.x <= 0 || loaded.headlessScreen.y <= 0) {
        context.Error("headlessScreen must be positive; using 1080×1920");
        loaded.headlessScreen = {1080, 1920};
    }
    // Layer 0 needs a name even when the file leaves it empty, as in the initial settings.
    if (loaded.layers[0].empty()) loaded.layers[0] = "Default";
    // Unknown names are reported here but stay in the map. Apply skips them when it builds the
    // masks, so the other pairs still take effect.
    for (const auto& [layer, others] : loaded.ignoredCollisions) {
        ReadContext::Step step(context, "ignoredCollisions");
        auto known = [&](const std::string& name) {
            return std::find(loaded.layers.begin(), loaded.layers.end(), name) != loaded.layers.end();
        };
        if (!known(layer)) context.Error("layer '" + layer + "' is not one of the 32 layers");
        for (const std::string& other : others)
            if (!known(other)) context.Error("layer '" + other + "' is not one of the 32 layers");
    }
    // Warnings are left out; LoadProblems returns errors only.
    Problems().clear();
    for (const ContentProblem& problem : context.Problems())
        if (!problem.IsWarning) Problems().push_back(problem);
    // Apply has to follow the assignment: it has not run on the loaded object, whose masks
    // therefore do not reflect its ignoredCollisions yet.
    Settings() = std::move(loaded);
    Settings().Apply();
    return Settings();
}

// Starts from empty registries so that names from earlier settings do not linger. Layers must be
// named before the loop over ignoredCollisions, which looks up their numbers by name.
void ProjectSettings::Apply() {
    Tags::Reset();
    for (const std::string& tag : tags) Tags::Define(tag);
    Layers::Reset();
    // The position in the list is the layer's number, so empty entries are skipped without
    // shifting those after them.
    for (int32_t i = 0; i < 32; ++i)
        if (!layers[static_cast<size_t>(i)].empty()) Layers::SetName(i, layers[static_cast<size_t>(i)]);
    // Every pair collides unless the settings list it as ignored.
    _collisionMasks.fill(0xFFFFFFFFu);
    for (const auto& [layer, others] : ignoredCollisions) {
        const int32_t a = Layers::NameToLayer(layer);
        if (a < 0) continue;
        for (const std::string& other : others) {
            const int32_t b = Layers::NameToLayer(other);
            if (b < 0) continue;
            // Clears the pair on both sides, so naming it once is enough. For layers 3 and 5, mask
            // 3 loses bit 5 (0x20) and mask 5 loses bit 3 (0x08). A layer that lists itself stops
            // colliding with its own kind.
            _collisionMasks[static_cast<size_t>(a)] &= ~(1u << b);
            _collisionMasks[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
}

// Looking at one mask suffices because Apply keeps them symmetric. Numbers outside 0 to 31 collide
// with nothing; the test also keeps the array index and the shift within range.
bool ProjectSettings::LayersCollide(int32_t a, int32_t b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_collisionMasks[static_cast<size_t>(a)] & (1u << b)) != 0;
}

}  // namespace Platform
