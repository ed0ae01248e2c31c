#pragma once
// Part of the command set: recorded and replayed like any other, it changes nothing yet.

#include "core/command_base.h"

namespace Ironvale {

class CommandStop final : public CommandBase {
public:
    CommandStop(float commandTime, int32_t commandTarget) : CommandBase(commandTime, commandTarget, 0) {}

    void Execute() override {}
    [[nodiscard]] std::string_view TypeName() const override { return "CommandStop"; }
};

}  // namespace Ironvale
