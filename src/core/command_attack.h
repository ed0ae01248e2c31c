#pragma once
// Part of the command set: the victim is Target(). Recorded and replayed, it changes nothing yet.

#include "core/command_base.h"

namespace Ironvale {

class CommandAttack final : public CommandBase {
public:
    CommandAttack(float commandTime, int32_t commandTarget, int32_t victim)
        : CommandBase(commandTime, commandTarget, victim) {}

    void Execute() override {}
    [[nodiscard]] std::string_view TypeName() const override { return "CommandAttack"; }
};

}  // namespace Ironvale
