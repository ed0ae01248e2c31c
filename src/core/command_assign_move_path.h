#pragma once
// Gives an existing unit a drawn path; a unit that does not exist is skipped.

#include "core/command_base.h"

namespace Ironvale {

class CommandAssignMovePath final : public CommandBase {
public:
    CommandAssignMovePath(float commandTime, int32_t commandTarget, int32_t pathId)
        : CommandBase(commandTime, commandTarget, 0), _pathId(pathId) {}

    void Execute() override;
    [[nodiscard]] std::string_view TypeName() const override { return "CommandAssignMovePath"; }

private:
    int32_t _pathId;
};

}  // namespace Ironvale
