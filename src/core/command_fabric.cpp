#include "core/command_fabric.h"

#include <algorithm>
#include <cmath>

#include "core/command_assign_move_path.h"
#include "core/command_attack.h"
#include "core/command_create_unit.h"
#include "core/command_stop.h"
#include "core/level_core.h"
#include "framework/debug_system.h"
#include "platform/core/log.h"

namespace Ironvale {

void CommandFabric::Init() {
    _core.onRoundStatusChanged.Subscribe(this, &CommandFabric::OnRoundStatusChanged);
    _core.onRoundTimeInject.Subscribe(this, &CommandFabric::OnRoundTimeInject);
}

std::shared_ptr<ICommand> CommandFabric::CreateCommand(CommandType type, int32_t commandTarget, int32_t target,
                                                       Platform::Ref<const UnitSettings> settings, int32_t pathId,
                                                       Platform::Transform* parent, bool zeroRoundTime) {
    // Between rounds the clock keeps running, but what is given then joins the next round from its
    // start: a unit granted after a round ended must not arrive late (or never) in every later one.
    const bool roundRunning = _core.CurrentRoundStatus() == RoundStatus::Running;
    const float time = zeroRoundTime || !roundRunning ? 0.f : _core.RoundTime();
    std::shared_ptr<ICommand> command;
    switch (type) {
        case CommandType::CreateUnit:
            command = std::make_shared<CommandCreateUnit>(time, std::move(settings), commandTarget, pathId, parent);
            break;
        case CommandType::AssignMovePath:
            command = std::make_shared<CommandAssignMovePath>(time, commandTarget, pathId);
            break;
        case CommandType::Stop:
            command = std::make_shared<CommandStop>(time, commandTarget);
            break;
        case CommandType::Attack:
            command = std::make_shared<CommandAttack>(time, commandTarget, target);
            break;
    }
    if (!command) {
        Platform::Log::Warning("[CommandFabric] cmd == null");
        return nullptr;
    }
    _currRoundCommands.push_back(command);
    return command;
}

void CommandFabric::ClearTargetCommands(int32_t target) {
    auto given = [target](const std::shared_ptr<ICommand>& command) { return command->CommandTarget() == target; };
    std::erase_if(_prevRoundCommands, given);
    std::erase_if(_currRoundCommands, given);
}

void CommandFabric::OnRoundStatusChanged(RoundStatus status) {
    if (status == RoundStatus::LevelComplete) {
        _prevRoundCommands.clear();
        return;
    }
    if (status != RoundStatus::Running) return;

    _prevRoundCommands.insert(_prevRoundCommands.end(), _currRoundCommands.begin(), _currRoundCommands.end());
    // Ascending by time. CompareTo treats NaN as equal to everything, which is no ordering a sort may
    // be given; NaN times go last here. Equal times keep their recording order.
    std::stable_sort(_prevRoundCommands.begin(), _prevRoundCommands.end(),
                     [](const std::shared_ptr<ICommand>& a, const std::shared_ptr<ICommand>& b) {
                         const bool aNaN = std::isnan(a->CommandTime());
                         const bool bNaN = std::isnan(b->CommandTime());
                         if (aNaN || bNaN) return !aNaN && bNaN;
                         return a->CompareTo(*b) < 0;
                     });
    _roundCommandsQueue = _prevRoundCommands;
    _queueHead = 0;
    _currRoundCommands = {};

    for (const auto& command : _prevRoundCommands) {
        Keystack::Systems::Debugging::DebugSystem::Log(Platform::Format("[CommandFabric] cmd |{0}| time |{1}| target unit id |{2}|",
                                             command->TypeName(), command->CommandTime(), command->CommandTarget()));
    }
}

void CommandFabric::OnRoundTimeInject(float /*deltaTime*/) {
    // A command may start a new round and rebuild the queue; the loop then goes on with the new one.
    while (_queueHead < _roundCommandsQueue.size() &&
           !(_roundCommandsQueue[_queueHead]->CommandTime() > _core.RoundTime())) {
        std::shared_ptr<ICommand> command = _roundCommandsQueue[_queueHead++];
        command->Execute();
    }
}

}  // namespace Ironvale
