#pragma once
// A unit's state machine: seven states, one object each, built with the unit and reused on every
// entry. Events go to the current state, which answers the kind of state to be in next.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "core/fsm_event_args.h"

namespace Ironvale {

// A state's kind is its class; None only ever comes back from a state in error.
enum class FsmStateKind : int32_t {
    None = 0,
    Starting = 1,       // FsmStartingState
    PathMoving = 2,     // FsmPathMovingState
    AggroMove = 3,      // FsmAggroMoveState
    MidcoreMoving = 4,  // FsmMidcoreMovingState
    Attacking = 5,      // FsmAttackingState
    Dead = 6,           // FsmDeadState
    Dance = 7,          // FsmDanceState
};

// The class name of a kind, as log lines write it ("FsmStartingState").
[[nodiscard]] std::string_view FsmStateKindName(FsmStateKind kind);

class IFSMState {
public:
    virtual ~IFSMState() = default;
    [[nodiscard]] virtual FsmStateKind Kind() const = 0;
    virtual void OnEnter() = 0;
    // The kind of the next state: its own to stay.
    [[nodiscard]] virtual FsmStateKind Event(const FsmEventArgs& args) = 0;
    virtual void OnExit() = 0;
    [[nodiscard]] virtual bool IsReadyToFinishRound() const = 0;
};

class IFsm {
public:
    virtual ~IFsm() = default;
    virtual void Event(const FsmEventArgs& args) = 0;
};

class Fsm final : public IFsm {
public:
    Fsm() = default;
    Fsm(const Fsm&) = delete;
    Fsm& operator=(const Fsm&) = delete;

    // A second state of a kind already held is refused with an error; the first stays.
    void Add(std::unique_ptr<IFSMState> state);
    template <class T>
    void Start() {
        ChangeState(T::StateKind);
    }
    void Event(const FsmEventArgs& args) override;
    // Exit of the current state, entry of the new one; an unregistered kind is an error.
    void ChangeState(FsmStateKind kind);
    // Runs the current state's exit; the state stays current. The unit is going away.
    void Stop();

    [[nodiscard]] FsmStateKind CurrentState() const;
    [[nodiscard]] IFSMState* Current() const { return _currentState; }
    [[nodiscard]] const std::map<FsmStateKind, std::unique_ptr<IFSMState>>& States() const { return _states; }
    // The current state's answer; false before the machine starts.
    [[nodiscard]] bool IsReadyToFinishRound() const;

private:
    IFSMState* _currentState = nullptr;
    std::map<FsmStateKind, std::unique_ptr<IFSMState>> _states;
};

}  // namespace Ironvale

IRONVALE_ENUM_NAMES(Ironvale::FsmStateKind, None, Starting, PathMoving, AggroMove, MidcoreMoving, Attacking, Dead, Dance)
