/*
 * Derives an asset's short name: "settings/units/archer" gives "archer", a slashless path itself.
 */
#include "platform/assets/asset.h"

namespace Platform {

std::string Asset::Name() const {
    const size_t slash = _assetPath.find_last_of('/');
    return slash == std::string::npos ? _assetPath : _assetPath.substr(slash + 1);
}

}  // namespace Platform
