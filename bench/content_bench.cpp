// The shipped battle content at work: the boot scene coming up (services and every pool filled in
// advance), and frames of a fight in which hit effects are taken from the pools and given back.

#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "level_objects/pool_manager.h"
#include "level_objects/scene_object_guid.h"
#include "level_objects/scene_object_guid_manager.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "testing/temp_dir.h"

namespace {

// Shipped assets, a throw-away settings store and a quiet log, once per benchmark.
struct ShippedContent {
    Testing::TempDir dir{"ironvale-bench"};
    ShippedContent() {
        (void)Platform::Prefs::Open(dir.Path());
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
        Platform::SceneManager::ReloadBuildList();
    }
    ~ShippedContent() {
        Platform::AssetStore::Clear();
        Platform::Prefs::Close();
    }
};

std::unique_ptr<Platform::Engine> BootedEngine() {
    auto engine = std::make_unique<Platform::Engine>();
    engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
    Ironvale::SceneObjectGuidManager::Cleanup();
    (void)Platform::SceneManager::LoadScene("Boot");
    engine->Step();
    return engine;
}

// A cold start: from the boot scene's file, with nothing read yet, to its first frame run; the
// templates and assets it names are read and about seventy pooled copies are made.
void BM_BootScene(benchmark::State& state) {
    ShippedContent content;
    Platform::LogCapture quiet;
    size_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Templates live with the engine that read them: each start reads them again.
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        state.ResumeTiming();
        auto engine = BootedEngine();
        state.PauseTiming();
        copies = 0;
        if (const Ironvale::PoolManager* pools = Ironvale::PoolManager::Instance())
            for (const auto& [guid, part] : pools->Pools()) copies += part.pool->Size();
        engine.reset();
        quiet.Clear();
        state.ResumeTiming();
    }
    state.counters["pooled copies"] = static_cast<double>(copies);
}
BENCHMARK(BM_BootScene)->Unit(benchmark::kMillisecond);

// One frame of a fight: `range(0)` hit and damage effects start this frame, and each goes back to
// its pool 0.5 s later, as an effect that switches itself off does.
void BM_FightFrameWithPooledEffects(benchmark::State& state) {
    ShippedContent content;
    Platform::LogCapture quiet;
    auto engine = BootedEngine();
    Ironvale::PoolManager* pools = Ironvale::PoolManager::Instance();
    const auto guidOf = [](const char* path) {
        const Platform::GameObject* prototype = Platform::AssetStore::LoadTemplate(path);
        return prototype->GetComponent<Ironvale::SceneObjectGuid>()->GetGuid();
    };
    const Platform::Guid hit = guidOf("effects/melee_hit"), damage = guidOf("effects/damage");
    const Platform::Quaternion down = Platform::Math::Euler(-90.f, 0.f, 0.f);
    constexpr int kLifetimeFrames = 30;
    std::deque<std::pair<int, Platform::Ref<Platform::GameObject>>> live;
    int frame = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            const Platform::Vector3 at{static_cast<float>(i % 8) - 4.f, 0.f, static_cast<float>(frame % 16) - 8.f};
            live.emplace_back(frame, pools->GetObject(i % 2 == 0 ? hit : damage, at, i % 2 == 0 ? Platform::Math::Identity() : down));
        }
        engine->Step();
        while (!live.empty() && frame - live.front().first >= kLifetimeFrames) {
            if (Platform::GameObject* effect = live.front().second.Get()) effect->SetActive(false);
            live.pop_front();
        }
        ++frame;
    }
    state.counters["pooled copies"] = static_cast<double>(pools->Pools().at(hit).pool->Size() + pools->Pools().at(damage).pool->Size());
}
BENCHMARK(BM_FightFrameWithPooledEffects)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
