/*
 * Opens SDL at run time and fills a table of function pointers, one for each name in
 * IRONVALE_SDL_FUNCTIONS. Get runs Load once, through a function-local static, and keeps the
 * outcome, so a failed load is not tried again. Loaded reads a separate flag and does not start a
 * load itself.
 */
#include "platform/core/sdl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Platform::Sdl {

namespace {
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

std::atomic<bool> g_loaded{false};

std::unique_ptr<Library> Load() {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        Log::Error(Format("SDL: |{0}| could not be loaded: |{1}|", kLibraryName, why != nullptr ? why : "unknown"));
        return nullptr;
    }
    auto library = std::make_unique<Library>();
    bool complete = true;
#define IRONVALE_SDL_RESOLVE(name)                                                                    \
    library->name = reinterpret_cast<decltype(library->name)>(dlsym(handle, "SDL_" #name));           \
    if (library->name == nullptr) {                                                                   \
        Log::Error(Format("SDL: |{0}| has no |{1}|", kLibraryName, "SDL_" #name));                     \
        complete = false;                                                                             \
    }
    // Each name is looked up with its prefix, CreateWindow as "SDL_CreateWindow". A missing one
    // does not end the pass, so one run logs every missing function.
    IRONVALE_SDL_FUNCTIONS(IRONVALE_SDL_RESOLVE)
#undef IRONVALE_SDL_RESOLVE
    // The library stays loaded for the rest of the process: SDL keeps state of its own.
    if (!complete) return nullptr;
    g_loaded = true;
    return library;
}
}  // namespace

const Library* Get() {
    static const std::unique_ptr<Library> library = Load();
    return library.get();
}

bool Loaded() { return g_loaded; }

}  // namespace Platform::Sdl
