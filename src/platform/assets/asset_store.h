#pragma once
// Loads content from the assets directory: settings assets and other JSON assets by path
// ("settings/units/archer" → assets/settings/units/archer.json), files with their own loader
// ("sprites/coin.png"), and templates ("units/archer" → assets/templates/units/archer.json).
// Each asset is loaded once and shared read-only until Clear(). A failed load returns null, is
// logged once, and is tried again on the next request.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Platform {

class AssetStore {
public:
    // --assets, else IRONVALE_ASSETS, else ./assets, else assets/ beside or above the executable.
    [[nodiscard]] static std::filesystem::path ResolveRoot(const std::optional<std::filesystem::path>& fromFlag);
    static void SetRoot(std::filesystem::path root);
    [[nodiscard]] static const std::filesystem::path& Root();

    template <class T>
    [[nodiscard]] static T* Load(std::string_view path) {
        Asset* asset = Load(path, nullptr);
        T* typed = dynamic_cast<T*>(asset);
        if (asset != nullptr && typed == nullptr) ReportWrongType(path, *asset, Detail::TypeNameOf<T>());
        return typed;
    }
    // `requester` (when given) hears about the failure at its own position in its own file.
    [[nodiscard]] static Asset* Load(std::string_view path, ReadContext* requester);
    // The prototype root of a template; clone it with Object::Instantiate. Null when it cannot be loaded.
    [[nodiscard]] static GameObject* LoadTemplate(std::string_view path, ReadContext* requester = nullptr);

    // Reads a JSON asset from a document instead of a file (content made by tools or tests).
    [[nodiscard]] static Asset* LoadFromText(std::string_view path, std::string_view text, ReadContext* requester = nullptr);

    // A loader for files that are not JSON, chosen by extension (".png", ".wav").
    using FileLoader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, ReadContext& context)>;
    static void RegisterFileLoader(std::string extension, FileLoader loader);

    // Forgets every loaded asset and template (their Refs read null afterwards).
    static void Clear();
    // Every problem any load has found since the last Clear.
    [[nodiscard]] static const std::vector<ContentProblem>& Problems();

    // Whole-file read; false when the file cannot be read.
    [[nodiscard]] static bool ReadFile(const std::filesystem::path& file, std::string& text);
    // False when `file` is inside the assets folder by name but resolves, through a link, to a
    // file outside it: such a file is never read.
    [[nodiscard]] static bool StaysInsideRoot(const std::filesystem::path& file);

private:
    static void ReportWrongType(std::string_view path, const Asset& asset, std::string_view wanted);
};

// The built-in resource store: assets/resources/<path>.json.
class Resources {
public:
    template <class T>
    [[nodiscard]] static T* Load(std::string_view path) {
        return AssetStore::Load<T>("resources/" + std::string(path));
    }
};

}  // namespace Platform
