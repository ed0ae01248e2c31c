#pragma once
// A command given to a unit, stamped with the round clock. Every command of a level is replayed
// against the round clock in every later round.

#include <cstdint>
#include <string_view>

#include "platform/assets/reflection.h"

namespace Ironvale {

enum class CommandType : int32_t { CreateUnit = 0, AssignMovePath = 1, Stop = 2, Attack = 3 };

class ICommand {
public:
    virtual ~ICommand() = default;
    // Seconds of round clock at which the command is carried out in each replayed round.
    [[nodiscard]] virtual float CommandTime() const = 0;
    virtual void Execute() = 0;
    // Id of the unit the command is given to.
    [[nodiscard]] virtual int32_t CommandTarget() const = 0;
    // Id of a second unit (the attack victim); 0 when the command has none.
    [[nodiscard]] virtual int32_t Target() const = 0;
    // 1 when this command comes later than `other`, -1 when earlier, 0 otherwise (also for NaN).
    [[nodiscard]] virtual int CompareTo(const ICommand& other) const = 0;
    // The class name, for log lines ("CommandCreateUnit").
    [[nodiscard]] virtual std::string_view TypeName() const = 0;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::CommandType, CreateUnit, AssignMovePath, Stop, Attack)
