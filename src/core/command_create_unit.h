#pragma once
// Creates a unit of the given settings under the given id, on its parent, with its path.

#include "core/command_base.h"
#include "core/unit_settings.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace Ironvale {

class CommandCreateUnit final : public CommandBase {
public:
    CommandCreateUnit(float commandTime, Platform::Ref<const UnitSettings> settings, int32_t commandTarget,
                      int32_t pathId, Platform::Transform* parent)
        : CommandBase(commandTime, commandTarget, 0), _settings(std::move(settings)), _pathId(pathId), _parent(parent) {}

    void Execute() override;
    [[nodiscard]] std::string_view TypeName() const override { return "CommandCreateUnit"; }

    [[nodiscard]] const UnitSettings* Settings() const { return _settings.Get(); }
    [[nodiscard]] int32_t PathId() const { return _pathId; }

private:
    Platform::Ref<const UnitSettings> _settings;
    int32_t _pathId;  // 0: no path, the unit waits where it stands
    Platform::Ref<Platform::Transform> _parent;
};

}  // namespace Ironvale
