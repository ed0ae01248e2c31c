#pragma once
// Content loaded from assets/ and shared read-only: settings assets, animator controllers,
// materials, sprites, clips. Loaded once per path by the asset store; held through Ref.

#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace Platform {

class Reflector;

class Asset : public Object {
public:
    // Path inside assets/ without extension ("settings/units/archer"); empty for assets made in code.
    [[nodiscard]] const std::string& AssetPath() const { return _assetPath; }
    // The file's own name, without folders and extension.
    [[nodiscard]] std::string Name() const;
    [[nodiscard]] virtual std::string_view TypeName() const = 0;

    static void Reflect(Reflector&) {}

    // Called once after every field has been read; content checks go here (log and fix up).
    virtual void OnLoaded() {}

    // Set by the asset store when it loads the asset.
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

private:
    std::string _assetPath;
};

// Tuning data authored in content files ("type": "UnitSettings").
class SettingsAsset : public Asset {};

}  // namespace Platform

// Declares the content identity of an asset type; pair with IRONVALE_REGISTER_ASSET in its .cpp.
#define IRONVALE_ASSET(Type, Base)                                                      \
    using Super = Base;                                                                 \
    static constexpr std::string_view StaticTypeName = #Type;                           \
    [[nodiscard]] std::string_view TypeName() const override { return StaticTypeName; }
