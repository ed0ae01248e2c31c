// Routines: started on a component, resumed at the point of the frame they wait for.
#include "platform/core/engine.h"

#include <algorithm>

namespace Platform {

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner._gameObject->_activeInHierarchy || owner._destroyed) {
        Log::Warning(Format("Routine: cannot start on '{0}' ({1}): the object is inactive",
                            owner._gameObject->Path(), owner.TypeName()));
        return {};
    }
    auto state = std::make_unique<Detail::RoutineState>();
    state->Id = _nextRoutineId++;
    state->Owner = Ref<Component>(&owner);
    // Kept for comparison, so StopRoutine and StopAllRoutines can match entries without going
    // through the Ref.
    state->OwnerKey = &owner;
    state->Root = routine.Release();
    // Suspend finds its way from a coroutine handle back to this state through the promise.
    state->Root.promise().State = state.get();
    state->ResumePoint = state->Root;
    // The reference outlives growth of _routines: the vector moves its unique_ptrs, not the states
    // they own.
    Detail::RoutineState& s = *state;
    _routines.push_back(std::move(state));
    // The routine runs up to its first wait before StartRoutine returns. One that finishes here is
    // already marked stopped and is freed by a later sweep.
    Resume(s);
    return RoutineHandle{s.Id};
}

// Records where a routine paused and what it waits for; ResumeRoutines reads this to decide when
// to continue.
void Engine::Suspend(Routine::Handle handle, RoutineWait wait, double value, std::function<bool()> until) {
    Detail::RoutineState* state = handle.promise().State;
    if (state == nullptr) return;
    state->ResumePoint = handle;
    state->Wait = wait;
    state->SuspendFrame = _frameCount;
    // A fresh serial keeps a routine from being resumed twice in one pass. If the pass began at
    // 40, a routine that waits again gets 41 or more and is skipped until the next pass.
    state->SuspendSerial = ++_suspendSerial;
    state->Condition = std::move(until);
    switch (wait) {
        // Seconds follows the engine's _time, while Realtime is measured against
        // RealtimeSinceStartup.
        case RoutineWait::Seconds: state->Until = _time + value; break;
        case RoutineWait::Realtime: state->Until = RealtimeSinceStartup() + value; break;
        default: state->Until = 0.0; break;
    }
}

void Engine::Resume(Detail::RoutineState& state) {
    // While Running is set, ResumeRoutines skips this state and SweepRoutines does not destroy its
    // frame.
    state.Running = true;
    state.Wait = RoutineWait::None;
    state.ResumePoint.resume();
    state.Running = false;
    // Completion is judged by the root, whichever handle was resumed.
    if (state.Root.done()) {
        // The promise stored the exception; it is rethrown here to get at its message, and it ends
        // this routine without reaching the caller.
        if (auto error = state.Root.promise().Exception) {
            const Component* owner = state.Owner.Get();
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                if (owner) LogCallbackException(*owner, "routine", e.what());
                else Log::Error(Format("Exception in a routine of a destroyed component: {0}", e.what()));
            } catch (...) {
                if (owner) LogCallbackException(*owner, "routine", "unknown exception");
            }
        }
        state.Stopped = true;
    }
}

// Called with a phase of the frame, and resumes the routines whose wait matches it. NextFrame also
// serves the Seconds, Realtime and Until waits.
void Engine::ResumeRoutines(RoutineWait phase) {
    const uint64_t passSerial = _suspendSerial;
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        Detail::RoutineState& s = *_routines[i];
        if (s.Stopped || s.Running || s.SuspendSerial > passSerial) continue;
        if (s.Owner.IsNull()) {
            s.Stopped = true;
            continue;
        }
        bool ready = false;
        switch (s.Wait) {
            case RoutineWait::FixedStep: ready = phase == RoutineWait::FixedStep; break;
            case RoutineWait::EndOfFrame: ready = phase == RoutineWait::EndOfFrame; break;
            // A routine that paused in frame 7 becomes ready once _frameCount is 8.
            case RoutineWait::NextFrame: ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount; break;
            case RoutineWait::Seconds:
                ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount && _time + kClockSlack >= s.Until;
                break;
            case RoutineWait::Realtime:
                ready = phase == RoutineWait::NextFrame && s.SuspendFrame < _frameCount &&
                        RealtimeSinceStartup() + kClockSlack >= s.Until;
                break;
            case RoutineWait::Until:
                if (phase == RoutineWait::NextFrame) {
                    try {
                        // A missing condition counts as met. There is no frame test here, so a
                        // condition can be checked in the frame it was set, provided the wait
                        // began before this pass.
                        ready = !s.Condition || s.Condition();
                    } catch (const std::exception& e) {
                        if (const Component* owner = s.Owner.Get()) LogCallbackException(*owner, "routine condition", e.what());
                        // A condition that throws stops its routine; the others carry on.
                        s.Stopped = true;
                    }
                }
                break;
            case RoutineWait::None: break;
        }
        // Stopped is tested again because the condition itself may have stopped the routine.
        if (ready && !s.Stopped) Resume(s);
    }
    SweepRoutines();
}

void Engine::SweepRoutines() {
    std::erase_if(_routines, [](const std::unique_ptr<Detail::RoutineState>& s) {
        // A coroutine frame must not be destroyed while it executes, so a routine that was stopped
        // while running is left for a later sweep.
        if (!s->Stopped || s->Running) return false;
        // Destroying the frame runs the destructors of the routine's locals and nested routines.
        s->Root.destroy();
        return true;
    });
}

// Flags the routine and leaves freeing to SweepRoutines. A routine that stops itself therefore
// runs on to its next wait and is not resumed after it. The owner must match as well as the id.
void Engine::StopRoutine(const Component& owner, RoutineHandle handle) {
    for (auto& s : _routines)
        if (s->Id == handle.Id && s->OwnerKey == &owner) s->Stopped = true;
}

void Engine::StopAllRoutines(const Component& owner) {
    for (auto& s : _routines)
        if (s->OwnerKey == &owner) s->Stopped = true;
}

size_t Engine::RunningRoutineCount() const {
    // Stopped routines still waiting for a sweep are not counted.
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                             [](const auto& s) { return !s->Stopped; }));
}

}  // namespace Platform
