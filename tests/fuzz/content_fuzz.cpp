// Feeds arbitrary bytes to the content reader as a scene file, a template file and an asset
// file, with every type the game registers (the whole game is linked) and the shipped assets
// folder behind it, so references reach real templates and settings. Whatever the bytes, reading
// and waking the result must end with problems reported, never with a crash or undefined
// behaviour. Two stand-in types below carry every kind of serialized field.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/assets/asset_store.h"
#include "platform/assets/hierarchy_reader.h"
#include "platform/core/engine.h"

namespace Fuzz {

enum class Mood : int32_t { Calm = 0, Angry = 1 };

struct Part {
    int32_t count = 0;
    std::vector<float> weights;
    static void Reflect(Platform::Reflector& r) { r.Field("count", &Part::count).Field("weights", &Part::weights); }
};

class Anything final : public Platform::Component {
public:
    IRONVALE_COMPONENT(Anything, Platform::Component)
    bool flag = false;
    int32_t number = 0;
    uint32_t positive = 0;
    float ratio = 0.f;
    std::string text;
    Platform::Vector3 place{0.f};
    Platform::Quaternion turn = Platform::Math::Identity();
    Platform::Color color{1.f};
    Platform::Guid id;
    Mood mood = Mood::Calm;
    std::array<int32_t, 2> pair{};
    std::map<std::string, Part> parts;
    std::map<Mood, std::vector<std::string>> byMood;
    Platform::Ref<Platform::GameObject> other;
    Platform::Ref<Anything> peer;
    std::vector<Platform::Ref<Anything>> peers;
    static void Reflect(Platform::Reflector& r) {
        r.Field("flag", &Anything::flag)
            .Field("number", &Anything::number)
            .Field("positive", &Anything::positive)
            .Field("ratio", &Anything::ratio)
            .Field("text", &Anything::text)
            .Field("place", &Anything::place)
            .Field("turn", &Anything::turn)
            .Field("color", &Anything::color)
            .Field("id", &Anything::id)
            .Field("mood", &Anything::mood)
            .Field("pair", &Anything::pair)
            .Field("parts", &Anything::parts)
            .Field("byMood", &Anything::byMood)
            .Field("other", &Anything::other)
            .Field("peer", &Anything::peer)
            .Field("peers", &Anything::peers);
    }
};

class Tuning final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(Tuning, Platform::SettingsAsset)
    std::vector<Part> parts;
    Mood mood = Mood::Calm;
    Platform::Ref<const Tuning> next;
    static void Reflect(Platform::Reflector& r) {
        r.Field("parts", &Tuning::parts).Field("mood", &Tuning::mood).Field("next", &Tuning::next);
    }
};

}  // namespace Fuzz

IRONVALE_ENUM_NAMES(Fuzz::Mood, Calm, Angry)
IRONVALE_REGISTER_COMPONENT(Fuzz::Anything)
IRONVALE_REGISTER_ASSET(Fuzz::Tuning)

namespace {
// One engine and asset store for many inputs (the shipped templates and settings they name are
// read once), renewed now and then so that what earlier inputs loaded does not pile up. Each
// input's scenes are unloaded before the next; the asset it may add is replaced by the next.
struct World {
    Platform::LogCapture Quiet;
    std::unique_ptr<Platform::Engine> Engine;
    int Runs = 0;
    World() { Renew(); }
    void Renew() {
        Engine.reset();
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_FUZZ_ASSETS);
        Engine = std::make_unique<Platform::Engine>();
        Runs = 0;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World& world = *new World;  // never destroyed: the engine state it leans on ends with the thread
    if (++world.Runs > 8192 || Platform::AssetStore::Problems().size() > 4096) world.Renew();
    world.Quiet.Clear();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        Platform::Scene& scene = world.Engine->CreateScene("Fuzz");
        Platform::HierarchyReader reader("scenes/Fuzz.json", scene);
        if (reader.ReadScene(text)) reader.Wake();
        world.Engine->Step();
        world.Engine->UnloadScene(scene);
        world.Engine->Step();
    }
    {
        Platform::Scene& scene = world.Engine->CreateScene("FuzzTemplate");
        Platform::HierarchyReader reader("templates/fuzz.json", scene);
        (void)reader.ReadTemplate(text);
        world.Engine->UnloadScene(scene);
    }
    (void)Platform::AssetStore::LoadFromText("settings/fuzz", text);
    world.Quiet.Clear();
    return 0;
}
