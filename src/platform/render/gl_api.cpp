/*
 * Looks up each listed function under its gl name, gathers the names that came back null, and
 * installs the table for the calling thread even when some entries are missing.
 */
#include "platform/render/gl_api.h"

namespace Platform::Gl {

thread_local Functions t_functions;

bool Load(Lookup lookup, std::string& missing) {
    missing.clear();
    Functions loaded;
#define IRONVALE_GL_RESOLVE(result, name, parameters)                                     \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(lookup("gl" #name));             \
    if (loaded.name == nullptr) missing += (missing.empty() ? "gl" : " gl") + std::string(#name);
    IRONVALE_GL_FUNCTIONS(IRONVALE_GL_RESOLVE)
#undef IRONVALE_GL_RESOLVE
    t_functions = loaded;
    return missing.empty();
}

}  // namespace Platform::Gl
