#pragma once
// Services and assets made only for the framework tests, and a world over tests/framework/data.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/singleton.h"
#include "framework/static_settings_asset.h"
#include "platform/core/engine.h"
#include "testing/temp_dir.h"

namespace FrameworkTesting {

inline std::filesystem::path TestData() { return IRONVALE_TEST_DATA; }

// A service that counts what happens to it.
class Probe final : public Keystack::Miscellaneous::Singleton<Probe> {
public:
    IRONVALE_COMPONENT(Probe, Keystack::Miscellaneous::Singleton<Probe>)
    static inline int Initialized = 0;
    void Initialize() override { ++Initialized; }
};

// A second service class that stays in its scene.
class LocalProbe final : public Keystack::Miscellaneous::Singleton<LocalProbe> {
public:
    IRONVALE_COMPONENT(LocalProbe, Keystack::Miscellaneous::Singleton<LocalProbe>)
    void Initialize() override {}
};

// Sits beside a service and counts whether it ever woke or started.
class Companion final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Companion, Platform::Component)
    static inline int Awakened = 0;
    static inline int Started = 0;
    void Awake() override { ++Awakened; }
    void Start() override { ++Started; }
};

class TestGlobals final : public Keystack::Miscellaneous::StaticSettingsAsset<TestGlobals> {
public:
    IRONVALE_ASSET(TestGlobals, Keystack::Miscellaneous::StaticSettingsAsset<TestGlobals>)
    static void Reflect(Platform::Reflector& r);
    void OnLoaded() override { ++Loads; }
    static inline int Loads = 0;
    int32_t speed = 1;
};

class MissingGlobals final : public Keystack::Miscellaneous::StaticSettingsAsset<MissingGlobals> {
public:
    IRONVALE_ASSET(MissingGlobals, Keystack::Miscellaneous::StaticSettingsAsset<MissingGlobals>)
};

struct FrameworkWorld {
    Platform::LogCapture log;
    std::unique_ptr<Platform::Engine> engine;

    explicit FrameworkWorld(const std::filesystem::path& root = TestData());
    ~FrameworkWorld();
};

// A fresh directory, removed afterwards.
struct ScratchDir {
    Testing::TempDir Dir{"ironvale-framework"};
    const std::filesystem::path Path = Dir.Path();
    void Write(const std::string& relative, const std::string& text) const;
    [[nodiscard]] std::string Read(const std::string& relative) const;
};

}  // namespace FrameworkTesting
