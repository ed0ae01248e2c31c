/*
 * Holds one state object per kind and switches between them on events. Event passes the arguments
 * to the current state, reads back the kind to be in next and hands a different kind to
 * ChangeState, which runs the old state's exit before the new one's entry. The map owns the states
 * and _currentState is a bare pointer into it, so a state must not be removed while it is current.
 * A state has to be added before a change to its kind is asked for.
 */
#include "units/fsm.h"

#include <string>

#include "core/enum_name.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Ironvale {

std::string_view FsmStateKindName(FsmStateKind kind) {
    switch (kind) {
        case FsmStateKind::None: return "None";
        case FsmStateKind::Starting: return "FsmStartingState";
        case FsmStateKind::PathMoving: return "FsmPathMovingState";
        case FsmStateKind::AggroMove: return "FsmAggroMoveState";
        case FsmStateKind::MidcoreMoving: return "FsmMidcoreMovingState";
        case FsmStateKind::Attacking: return "FsmAttackingState";
        case FsmStateKind::Dead: return "FsmDeadState";
        case FsmStateKind::Dance: return "FsmDanceState";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "None";
}

void Fsm::Add(std::unique_ptr<IFSMState> state) {
    if (state == nullptr) {
        Platform::Log::Error("[FSM] A missing state cannot be added");
        return;
    }
    const FsmStateKind kind = state->Kind();
    if (_states.contains(kind)) {
        Platform::Log::Error("[FSM] State |" + std::string(FsmStateKindName(kind)) + "| already exists in fsm");
        return;
    }
    _states.emplace(kind, std::move(state));
}

void Fsm::Event(const FsmEventArgs& args) {
    // Units post from their creation on, and the machine starts in the same constructor; a
    // machine that never started has nobody to answer.
    if (_currentState == nullptr) return;
    const FsmStateKind next = _currentState->Event(args);
    if (next == FsmStateKind::None) {
        Platform::Log::Error(Platform::Format("[FSM] State |{0}| must return state for event |{1}|",
                                              FsmStateKindName(_currentState->Kind()), EnumName(args.Id())));
        return;
    }
    // Its own kind means stay: no exit, no re-entry.
    if (next == _currentState->Kind()) return;
    ChangeState(next);
}

void Fsm::ChangeState(FsmStateKind kind) {
    const auto found = _states.find(kind);
    // Tested before any exit runs, so an unregistered kind leaves the machine in the state it was
    // in.
    if (found == _states.end()) {
        Platform::Log::Error("[FSM] FSM does not have state |" + std::string(FsmStateKindName(kind)) + "|");
        return;
    }
    if (_currentState != nullptr) _currentState->OnExit();
    // Set before OnEnter, so an event posted from inside the entry already goes to the new state.
    _currentState = found->second.get();
    _currentState->OnEnter();
}

void Fsm::Stop() {
    if (_currentState != nullptr) _currentState->OnExit();
}

FsmStateKind Fsm::CurrentState() const {
    return _currentState != nullptr ? _currentState->Kind() : FsmStateKind::None;
}

bool Fsm::IsReadyToFinishRound() const { return _currentState != nullptr && _currentState->IsReadyToFinishRound(); }

}  // namespace Ironvale
