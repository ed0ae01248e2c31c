/*
 * Carries out the two commands that act on units, both through the current level's unit fabric.
 * The level is looked up at execution, not at recording, so a command holds no pointer to it.
 */
#include "core/command_assign_move_path.h"
#include "core/command_create_unit.h"
#include "core/enum_name.h"
#include "core/i_unit.h"
#include "core/level_core.h"
#include "core/unit_fabric.h"
#include "framework/debug_system.h"
#include "platform/core/log.h"

namespace Ironvale {

void CommandCreateUnit::Execute() {
    const UnitSettings* settings = _settings.Get();
    LevelCore* core = LevelCore::Instance();
    // Checked at execution because a command can wait in the history for rounds before it runs.
    if (settings == nullptr || core == nullptr) {
        Platform::Log::Error(Platform::Format("[COMMAND] Create unit target |{0}|: {1}", CommandTarget(),
                                              settings == nullptr ? "its unit settings are gone" : "no level is running"));
        return;
    }
    Keystack::Systems::Debugging::DebugSystem::Log(Platform::Format("[COMMAND] Create unit type |{0}| target |{1}|", EnumName(settings->type),
                                         CommandTarget()));
    Platform::Transform* parent = _parent.Get();
    (void)core->UnitFabric().CreateUnit(*settings, CommandTarget(), parent, _pathId);
    // A missing parent does not stop the creation, which has already happened here with a null
    // parent.
    if (parent == nullptr) Platform::Log::Warning("[COMMAND CREATE] _parent == null");
}

void CommandAssignMovePath::Execute() {
    LevelCore* core = LevelCore::Instance();
    // Unlike unit creation, a missing level is passed over without a log line.
    if (core == nullptr) return;
    if (std::shared_ptr<IUnit> unit = core->UnitFabric().GetUnitById(CommandTarget())) unit->AssignPath(_pathId);
}

}  // namespace Ironvale
