#pragma once
// The command recorder. Every command of the running round is recorded with the round clock;
// when a round starts running the recorded commands join the level's history, which is sorted by
// time and replayed against the round clock on the injected time steps. The history is forgotten
// when the level ends. Owned by the round controller.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/i_command.h"
#include "core/round_status.h"
#include "core/unit_settings.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace Ironvale {

class LevelCore;

class CommandFabric {
public:
    explicit CommandFabric(LevelCore& core) : _core(core) {}
    CommandFabric(const CommandFabric&) = delete;
    CommandFabric& operator=(const CommandFabric&) = delete;

    // Subscribes to the controller's phase and time callbacks (after the unit registry did).
    void Init();

    // Records a command stamped with the round clock (or 0 when zeroRoundTime, or when no round is
    // running: it then belongs to the start of the next round) and returns it,
    // not yet carried out. Each type takes only the arguments it carries; an unknown type records
    // nothing and answers null.
    std::shared_ptr<ICommand> CreateCommand(CommandType type, int32_t commandTarget, int32_t target,
                                            Platform::Ref<const UnitSettings> settings, int32_t pathId,
                                            Platform::Transform* parent, bool zeroRoundTime);

    // Forgets every recorded command given to unit `target` (victim ids are not looked at). The
    // running round's replay queue is left as it is.
    void ClearTargetCommands(int32_t target);

    // Recorded since the running round started.
    [[nodiscard]] const std::vector<std::shared_ptr<ICommand>>& CurrentRoundCommands() const { return _currRoundCommands; }
    // Every command of the earlier rounds, sorted by time.
    [[nodiscard]] const std::vector<std::shared_ptr<ICommand>>& PreviousRoundCommands() const { return _prevRoundCommands; }
    // Commands of the running round still waiting for their time.
    [[nodiscard]] size_t QueuedCommandsCount() const { return _roundCommandsQueue.size() - _queueHead; }

private:
    void OnRoundStatusChanged(RoundStatus status);
    void OnRoundTimeInject(float deltaTime);

    LevelCore& _core;
    std::vector<std::shared_ptr<ICommand>> _currRoundCommands;
    std::vector<std::shared_ptr<ICommand>> _prevRoundCommands;
    // The running round's replay, in time order; entries before _queueHead are done.
    std::vector<std::shared_ptr<ICommand>> _roundCommandsQueue;
    size_t _queueHead = 0;
};

}  // namespace Ironvale
