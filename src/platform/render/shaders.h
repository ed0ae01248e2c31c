#pragma once
// The renderer's shader programs, written once and compiled for desktop GL 3.3 core or for
// GLES 3.0 (the phone target) by the version line put in front. Needs a current GL context.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Render::Shaders {

enum class Program : int32_t { Lit = 0, ShadowDepth = 1, Flat2D = 2, Grayscale = 3, Count = 4 };

struct Source {
    const char* Name;
    const char* Vertex;
    const char* Fragment;
};

[[nodiscard]] const Source& SourceOf(Program program);

// Compiles and links one program; 0 with the compiler's words in `error` when it fails.
[[nodiscard]] uint32_t Build(Program program, bool gles, std::string& error);

// Builds every program once (then deletes them); the names and errors of those that failed.
[[nodiscard]] std::vector<std::string> CheckAll(bool gles);

}  // namespace Platform::Render::Shaders
