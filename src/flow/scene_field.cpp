/*
 * Registers both strings of the slot under their serialized field names.
 */
#include "flow/scene_field.h"

namespace Utilities {

void SceneField::Reflect(Platform::Reflector& r) {
    r.Field("sceneAsset", &SceneField::sceneAsset);
    r.Field("sceneName", &SceneField::sceneName);
}

}  // namespace Utilities
