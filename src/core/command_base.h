#pragma once
// Shared data of every command: set once at construction, read-only afterwards. Each command
// class carries out its own Execute.

#include "core/i_command.h"

namespace Ironvale {

class CommandBase : public ICommand {
public:
    [[nodiscard]] float CommandTime() const final { return _commandTime; }
    [[nodiscard]] int32_t CommandTarget() const final { return _commandTarget; }
    [[nodiscard]] int32_t Target() const final { return _target; }
    [[nodiscard]] int CompareTo(const ICommand& other) const final;

protected:
    CommandBase(float commandTime, int32_t commandTarget, int32_t target)
        : _commandTime(commandTime), _commandTarget(commandTarget), _target(target) {}

private:
    float _commandTime;
    int32_t _commandTarget;
    int32_t _target;
};

}  // namespace Ironvale
