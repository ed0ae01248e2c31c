// Stored settings written by someone other than the game (an edited or hostile store): the bytes
// are a list of writes of any kind under the keys the game reads, then the game reads them its
// own way. Nothing may crash; a key read as another kind than it holds gives the default.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/static_global_settings.h"
#include "customizer/customizer_prefs.h"
#include "framework/sound_system.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace {
// Pulls bytes off the front of the input.
struct Reader {
    const uint8_t* Data;
    size_t Size;
    [[nodiscard]] bool Empty() const { return Size == 0; }
    uint8_t Byte() {
        if (Size == 0) return 0;
        --Size;
        return *Data++;
    }
    std::string Text() {
        const size_t length = std::min<size_t>(Byte(), Size);
        std::string text(reinterpret_cast<const char*>(Data), length);
        Data += length;
        Size -= length;
        return text;
    }
    uint32_t Word() { return Byte() | (Byte() << 8) | (Byte() << 16) | (static_cast<uint32_t>(Byte()) << 24); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Platform::LogCapture& quiet = *new Platform::LogCapture;  // never destroyed, as above
    static const bool opened = [] {
        Platform::Prefs::OpenInMemory();
        return true;
    }();
    (void)opened;
    quiet.Clear();
    Platform::Prefs::DeleteAll();

    // The keys the game reads, and whatever the input names.
    static const std::string known[] = {Keystack::Systems::Sound::SoundSystem::MusicOnKey,
                                        Keystack::Systems::Sound::SoundSystem::SoundOnKey,
                                        std::string(Ironvale::StaticGlobalSettings::AdsEnabledKey),
                                        Gameplay::UnitsCustomizer::CustomizerPrefs::BoughtKey({}),
                                        Gameplay::UnitsCustomizer::CustomizerPrefs::SelectionKey({}),
                                        ""};
    Reader in{data, size};
    while (!in.Empty()) {
        const uint8_t op = in.Byte();
        std::string key = known[op % 6];
        if (key.empty()) key = in.Text();
        switch ((op / 6) % 4) {
            case 0: Platform::Prefs::SetInt(key, static_cast<int32_t>(in.Word())); break;
            case 1: {
                const uint32_t bits = in.Word();
                float value = 0.f;
                static_assert(sizeof value == sizeof bits);
                __builtin_memcpy(&value, &bits, sizeof value);
                Platform::Prefs::SetFloat(key, value);
                break;
            }
            case 2: Platform::Prefs::SetString(key, in.Text()); break;
            default: Platform::Prefs::DeleteKey(key); break;
        }
        (void)Platform::Prefs::GetInt(key, 7);
        (void)Platform::Prefs::GetFloat(key, 0.5f);
        (void)Platform::Prefs::GetString(key, "none");
        (void)Platform::Prefs::HasKey(key);
    }
    // As the game reads them.
    (void)Gameplay::UnitsCustomizer::CustomizerPrefs::IsBought({}, {});
    (void)Gameplay::UnitsCustomizer::CustomizerPrefs::IsSelected({}, {});
    return 0;
}
