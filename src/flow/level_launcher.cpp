#include "flow/level_launcher.h"

#include <climits>

#include "core/level_settings.h"
#include "core/levels_list.h"
#include "flow/game_start_point.h"
#include "flow/loop_pool.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/game_events.h"

namespace Ironvale {

using Platform::Prefs;
using Platform::UI::GameEvents;

namespace {
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { LevelLauncher::levelStartTime = 0.f; });
}  // namespace

void LevelLauncher::Reflect(Platform::Reflector& r) { Super::Reflect(r); }

void LevelLauncher::Awake() {
    Super::Awake();
    if (!GetGameObject().IsAlive()) return;
    _bootScene = Platform::SceneManager::GetActiveScene().Name();
}

void LevelLauncher::Initialize() {
    GameEvents::Listen(this, [this](const std::string& name) { OnGameEvent(name); });
    if (Utilities::GameStartPoint::ReturnsToForwardedScene()) return;
    if (Platform::SceneManager::GetActiveScene().Name() != _bootScene) return;
    LoadLastLevel();
}

void LevelLauncher::OnDestroy() { GameEvents::UnlistenAll(this); }

void LevelLauncher::OnGameEvent(const std::string& name) {
    if (name != "StartNextLevel") return;
    UpdateNextLevelIndex();
    StartNextLevel();
}

void LevelLauncher::LoadLastLevel() {
    if (!Prefs::HasKey(LevelKeys::LevelIndex)) Prefs::SetInt(LevelKeys::LevelIndex, 1);
    const LevelsList* list = LevelsList::Instance();
    if (list == nullptr || list->levels.empty() || list->levels.front().IsNull()) {
        Platform::Log::Error("LevelLauncher: no level list with a first level (Settings/LevelsList); nothing loads");
        return;
    }
    const LevelSettings* level = list->GetCurrentLevel();
    if (level == nullptr) level = list->levels.front().Get();
    // A stored name that is no level now names the level that is actually played.
    if (Prefs::GetString(LevelKeys::NextLevel) != level->Name()) Prefs::SetString(LevelKeys::NextLevel, level->Name());
    const std::string& scene = level->scene.empty() ? level->Name() : level->scene;
    auto loading = Platform::SceneManager::LoadSceneAsync(scene, Platform::LoadSceneMode::Single);
    if (loading->IsDone()) return;  // refused at once, with its error line
    loading->Completed.Subscribe([](Platform::AsyncOperation& done) {
        if (!done.Succeeded()) return;
        levelStartTime = Platform::Time::RealtimeSinceStartup();
        GameEvents::Send("LevelStarted");
    });
}

// Runs while the finished level's scene is still the active one.
//  - Main list: the entry after the active scene's entry. When there is none (or the scene is not
//    in the list), "LoopLevels" is created: the game is in loop mode from then on.
//  - Loop mode: a random pick from the pool of loop levels not yet played in this cycle; an empty
//    pool starts a new cycle with every loop level.
void LevelLauncher::UpdateNextLevelIndex() {
    const LevelsList* list = LevelsList::Instance();
    if (list == nullptr || list->levels.empty()) {
        Platform::Log::Error("LevelLauncher: no level list (Settings/LevelsList); the next level stays as it is");
        return;
    }
    if (!Prefs::HasKey(LevelKeys::NextLevel) && list->levels.front())
        Prefs::SetString(LevelKeys::NextLevel, list->levels.front()->Name());

    std::string candidate;
    if (!Prefs::HasKey(LevelKeys::LoopLevels)) {
        const std::string& active = Platform::SceneManager::GetActiveScene().Name();
        size_t i = 0;
        while (i < list->levels.size() && (list->levels[i].IsNull() || list->levels[i]->Name() != active)) ++i;
        if (i + 1 < list->levels.size() && list->levels[i + 1]) candidate = list->levels[i + 1]->Name();
        else Prefs::SetString(LevelKeys::LoopLevels, "");
    }
    if (Prefs::HasKey(LevelKeys::LoopLevels)) candidate = PickLoopLevel(*list);
    Prefs::SetString(LevelKeys::NextLevel, candidate);
}

std::string LevelLauncher::PickLoopLevel(const LevelsList& list) {
    // Only loop levels that can be loaded take part; a stored name that is neither is dropped.
    std::vector<std::string> loopNames;
    for (const auto& level : list.loopLevels)
        if (level && list.FindLevel(level->Name()) != nullptr) loopNames.push_back(level->Name());

    const std::string text = Prefs::GetString(LevelKeys::LoopLevels);
    std::vector<std::string> pool;
    bool damaged = text.size() > LoopPool::MaxTextLength;
    if (!damaged) {
        for (std::string& name : LoopPool::Split(text)) {
            const bool known = std::find(loopNames.begin(), loopNames.end(), name) != loopNames.end();
            const bool repeated = std::find(pool.begin(), pool.end(), name) != pool.end();
            if (known && !repeated) pool.push_back(std::move(name));
            else damaged = true;
        }
    }
    if (damaged)
        Platform::Log::Warning(Platform::Format("LevelLauncher: the stored loop pool was damaged; kept |{0}| of its names",
                                                pool.size()));
    if (pool.empty()) pool = loopNames;  // a new cycle
    if (pool.empty()) {
        Platform::Log::Error("LevelLauncher: 'loopLevels' holds no level of the list; the first level comes next");
        Prefs::SetString(LevelKeys::LoopLevels, "");
        return {};
    }
    const auto pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int32_t>(pool.size())));
    std::string candidate = pool[pick];
    Prefs::SetString(LevelKeys::LoopLevels, LoopPool::Remove(LoopPool::Join(pool), candidate));
    return candidate;
}

void LevelLauncher::StartNextLevel() {
    const int32_t shown = Prefs::GetInt(LevelKeys::LevelIndex, 0);
    Prefs::SetInt(LevelKeys::LevelIndex, shown < INT_MAX ? shown + 1 : shown);
    LoadLastLevel();
}

void LevelLauncher::JumpToLevel(const std::string& levelName) {
    Prefs::SetString(LevelKeys::NextLevel, levelName);
    if (const LevelsList* list = LevelsList::Instance()) {
        for (size_t i = 0; i < list->levels.size(); ++i) {
            if (list->levels[i] && list->levels[i]->Name() == levelName) {
                Prefs::SetInt(LevelKeys::LevelIndex, static_cast<int32_t>(i));
                break;
            }
        }
    }
    StartNextLevel();
}

float LevelLauncher::GetLevelTime() { return Platform::Time::RealtimeSinceStartup() - levelStartTime; }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelLauncher)
