/*
 * Checks an address, then hands it to the first taker in a fixed order: the thread's override, a
 * log line when there is no screen, or SDL. The check comes first, so an override receives only
 * addresses that pass it.
 */
#include "platform/sdk/url_opener.h"

#include <cctype>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"
#include "platform/core/sdl_library.h"

namespace Platform::Sdk {
namespace {

struct OpenerState {
    std::optional<std::function<void(const std::string&)>> Override;
};

OpenerState& State() {
    static thread_local OpenerState state;
    return state;
}
[[maybe_unused]] const bool kDropsWithEngine = Platform::ResetWithEngine([] { State() = {}; });

// Only a run whose window has loaded SDL has a screen; a headless one never loads it for this.
bool NoScreen() {
    const Engine* engine = Engine::TryCurrent();
    if (engine == nullptr || engine->Config().Headless || !Sdl::Loaded()) return true;
    const Sdl::Library* sdl = Sdl::Get();
    if (sdl == nullptr) return true;
    const char* driver = sdl->GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const std::string name(driver);
    return name == "offscreen" || name == "dummy";
}

}  // namespace

bool IsOpenableUrl(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    // A host must follow, and nothing that could end the address early or smuggle a second one.
    const char first = address[scheme.size()];
    if (first == '/' || first == '?' || first == '#') return false;
    // The unsigned cast keeps UTF-8 bytes above 0x7f from turning negative where char is signed,
    // which would make them fail as control characters.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
    return true;
}

UrlOpenResult OpenUrl(std::string_view address) {
    // A string_view need not end in a null, so this copy supplies the C string that SDL takes.
    const std::string text(address);
    if (!IsOpenableUrl(address)) {
        Log::Warning("[URL] Refused to open |" + text + "|: only https: addresses are opened");
        return UrlOpenResult::Refused;
    }
    OpenerState& state = State();
    if (state.Override) {
        (*state.Override)(text);
        return UrlOpenResult::Opened;
    }
    if (NoScreen()) {
        Log::Info("[URL] No screen to open |" + text + "| on; not opened");
        return UrlOpenResult::NoScreen;
    }
    // NoScreen has just ruled out a null library, so the pointer is used unchecked.
    const Sdl::Library* sdl = Sdl::Get();
    if (sdl->OpenURL(text.c_str()) != 0) {
        Log::Warning("[URL] Could not open |" + text + "|: " + sdl->GetError());
        return UrlOpenResult::Failed;
    }
    return UrlOpenResult::Opened;
}

void SetUrlOpenerOverride(std::optional<std::function<void(const std::string&)>> opener) {
    State().Override = std::move(opener);
}

}  // namespace Platform::Sdk
