/*
 * Control transfer between nested routines: awaiting one starts it in place of its parent, and its
 * end resumes the parent directly, so deep nesting does not grow the call stack.
 */
#include "platform/core/routine.h"

#include "platform/core/engine.h"

namespace Platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    if (auto parent = finished.promise().Continuation) return parent;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    // The nested frame runs under the same started routine as its parent.
    _handle.promise().State = parent.promise().State;
    _handle.promise().Continuation = parent;
    return _handle;
}

void Routine::await_resume() {
    // An exception kept in the nested routine's promise surfaces here, inside the parent.
    if (_handle && _handle.promise().Exception) std::rethrow_exception(_handle.promise().Exception);
}

void Detail::Suspend(Routine::Handle handle, RoutineWait wait, double value, std::function<bool()> until) {
    Engine::Current().Suspend(handle, wait, value, std::move(until));
}

}  // namespace Platform
