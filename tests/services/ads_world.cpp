/*
 * Builds and runs the small game that the ads tests share. The constructor opens a scratch
 * preferences store, starts an engine with the ad network module, and sets up one object holding
 * the provider and the ads system. The stepping methods then advance that engine frame by frame.
 * Handlers subscribed to the show events and the actions passed by Request() append to the same
 * map of journals, keyed by placement, so a journal shows events and actions in their true order.
 * The destructor takes everything down with the engine first.
 */
#include "ads_world.h"

#include <stdlib.h>

#include "platform/assets/asset_store.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk_module.h"
#include "services/ads_prefs.h"

namespace ServicesTesting {

using Services::Monetization::AdsSystem;
using Services::Monetization::MediationAdsProvider;

ScratchDir::ScratchDir() {
    // Stored settings sync every write; a memory-backed folder keeps thousands of runs quick.
    std::error_code ec;
    // With an error code, a missing /dev/shm gives false instead of an exception, and the system's
    // temporary directory is used.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    // mkdtemp replaces the six X's in place and creates the directory under a unique name, so it
    // needs a writable string and parallel runs do not collide.
    std::string pattern = (base / "ironvale-services-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    Path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A destructor must not throw, so a failed removal is ignored.
    std::filesystem::remove_all(Path, ec);
}

Platform::Sdk::AdInventory QuickInventory() {
    Platform::Sdk::AdInventory inventory;
    inventory.InitSeconds = 0.f;
    for (Platform::Sdk::AdKindInventory* kind : {&inventory.Interstitial, &inventory.Rewarded}) {
        kind->fillRate = 1.f;
        // Equal bounds leave no spread in the load time, whatever the seed.
        kind->loadSecondsMin = 0.1f;
        kind->loadSecondsMax = 0.1f;
        kind->displayFailureRate = 0.f;
        kind->lengthSeconds = 3.f;
        kind->closeAfterSeconds = 1.f;
    }
    return inventory;
}

// The expected journals in the tests are written in these words, so changing one means changing
// the tables too.
std::string EventName(AdsSystem::AdsEventType type) {
    switch (type) {
        case AdsSystem::AdsEventType::RequestedToShow: return "Requested";
        case AdsSystem::AdsEventType::NotReadyToShow: return "NotReady";
        case AdsSystem::AdsEventType::ShowStart: return "Start";
        case AdsSystem::AdsEventType::ShowCanceled: return "Canceled";
        case AdsSystem::AdsEventType::ShownSuccessfuly: return "Shown";
    }
    return "?";
}

AdsWorld::AdsWorld(Options options) : data(std::make_unique<ScratchDir>()) {
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(IRONVALE_TEST_DATA);
    Platform::Prefs::Open(data->Path);
    // Both keys are stored before the engine and the ads objects exist, so the service finds them
    // when it starts, as after an earlier run.
    if (options.SecondLaunch) Platform::Prefs::SetInt(Ironvale::AdsSettings::InitialInterstitialDoneKey, 1);
    if (options.AdsSwitch) Platform::Prefs::SetInt(Services::Monetization::AdsPrefs::Key, *options.AdsSwitch);
    Platform::EngineConfig config;
    config.Seed = options.Seed;
    engine = std::make_unique<Platform::Engine>(config);
    engine->AddModule(std::make_unique<Platform::Sdk::SdkModule>());
    Platform::Sdk::AdNetwork::Reset();
    Platform::Sdk::AdNetwork::UseInventory(options.Inventory);
    settings.initialDelayForInterstitial = options.InitialDelay;
    settings.minDelayBetweenInterstitial = options.MinDelay;
    settings.debugMode = options.DebugMode;

    // Created inactive so that the keys, unit ids and settings are in place before SetActive
    // brings the components to life.
    Platform::GameObject& object = Platform::GameObject::CreateInactive("Ads");
    auto& provider = object.AddComponent<MediationAdsProvider>();
    provider.sdkKey = kSdkKey;
    provider.interstitialAdUnitIdAndroid = kInterstitialUnit;
    provider.rewardedAdUnitIdAndroid = kRewardedUnit;
    provider.interstitialAdUnitIdIOS = kInterstitialUnit;
    provider.rewardedAdUnitIdIOS = kRewardedUnit;
    // Passes the address of a member declared after the engine, which would by default be
    // destroyed before it. The explicit engine reset in the destructor keeps it valid long enough.
    object.AddComponent<AdsSystem>().settings = &settings;
    object.SetActive(true);
    _object = &object;

    auto record = [this](bool rewarded) {
        return [this, rewarded](AdsSystem::AdsEventType type, const std::string& placement) {
            (void)rewarded;
            _journals[placement].push_back(EventName(type));
        };
    };
    Ads().onInterstitialShowEvent.Subscribe(this, record(false));
    Ads().onRewardedShowEvent.Subscribe(this, record(true));
    Ads().OnAdsComplete.Subscribe(this, [this] { ++_adsComplete; });
}

AdsWorld::~AdsWorld() {
    // The engine goes while the preferences and the ad network its objects work with are still
    // there. The scratch directory is removed last, as a member, after Prefs::Close.
    engine.reset();
    Platform::Sdk::AdNetwork::Reset();
    Platform::Prefs::Close();
    Platform::AssetStore::Clear();
}

AdsSystem& AdsWorld::Ads() const { return *_object->GetComponent<AdsSystem>(); }
MediationAdsProvider& AdsWorld::Provider() const { return *_object->GetComponent<MediationAdsProvider>(); }

void AdsWorld::Step() { engine->Step(); }

// The tolerance accepts a clock that rounding left a hair below the target, which would otherwise
// cost one more frame.
void AdsWorld::RunUntil(double seconds) {
    while (engine->FixedTime() + 1e-9 < seconds && !engine->Covered()) engine->Step();
}

// After a refused request nothing covers the game, so the loop is skipped and just the one closing
// frame runs.
void AdsWorld::RunWhileCovered(int maxFrames) {
    for (int i = 0; i < maxFrames && engine->Covered(); ++i) engine->Step();
    engine->Step();  // what happened during the ad arrives in the first frame after it
}

void AdsWorld::WaitForAds() {
    for (int i = 0; i < 600; ++i) {
        if (Provider().IsInterstitialReady() && Provider().IsRewardedReady()) return;
        engine->Step();
    }
    // Marks the test as failed but does not stop it; the caller carries on without loaded ads.
    ADD_FAILURE() << "the ads did not load";
}

void AdsWorld::Request(bool rewarded, const std::string& placement) {
    // The placement is captured by value because the actions can run many frames after this call
    // has returned.
    auto complete = [this, placement] { _journals[placement].push_back("complete"); };
    auto failed = [this, placement] { _journals[placement].push_back("failed"); };
    if (rewarded) Ads().ShowRewarded(complete, failed, placement);
    else Ads().ShowInterstitial(complete, failed, placement);
}

const std::vector<std::string>& AdsWorld::Journal(const std::string& placement) const {
    // Lets an unknown placement return a reference to an empty list without adding an entry to the
    // map.
    static const std::vector<std::string> none;
    const auto it = _journals.find(placement);
    return it == _journals.end() ? none : it->second;
}

std::string AdsWorld::JournalText(const std::string& placement) const {
    std::string text;
    for (const std::string& entry : Journal(placement)) text += (text.empty() ? "" : " ") + entry;
    return text;
}

}  // namespace ServicesTesting
