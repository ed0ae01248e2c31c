#pragma once
// Timed routines as coroutines. A routine is started on a component and runs until it returns,
// is stopped, or its object is disabled or destroyed:
//
//     Platform::Routine Blink() {
//         while (true) {
//             Toggle();
//             co_await Platform::WaitSeconds{0.5f};   // scaled game time
//         }
//     }
//     StartRoutine(Blink());
//
// `co_await OtherRoutine()` runs the other routine inside this one and resumes when it ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Platform {

namespace Detail {
struct RoutineState;
}

enum class RoutineWait : int32_t {
    None = 0,       // runnable now (only while starting)
    NextFrame = 1,  // after Update of a later frame
    Seconds = 2,    // scaled game time
    Realtime = 3,   // real (wall or simulated) time, ignores the time scale
    EndOfFrame = 4,
    FixedStep = 5,
    Until = 6,
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Detail::RoutineState* State = nullptr;  // the started routine this frame runs under
        std::coroutine_handle<> Continuation;   // the routine awaiting this one, if nested
        std::exception_ptr Exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over to the scheduler.
    [[nodiscard]] Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it nested.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Identifies a started routine for StopRoutine; zero means none.
struct RoutineHandle {
    uint64_t Id = 0;
    [[nodiscard]] bool IsValid() const { return Id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

namespace Detail {
void Suspend(Routine::Handle handle, RoutineWait wait, double value, std::function<bool()> until = {});
}

// co_await NextFrame{}: resume after Update of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::NextFrame, 0.0); }
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: scaled game seconds; frozen while the time scale is 0.
struct WaitSeconds {
    float Seconds = 0.f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::Seconds, Seconds); }
    void await_resume() const noexcept {}
};

// co_await WaitRealtime{s}: real seconds, whatever the time scale.
struct WaitRealtime {
    float Seconds = 0.f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::Realtime, Seconds); }
    void await_resume() const noexcept {}
};

// co_await EndOfFrame{}: after LateUpdate and rendering of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::EndOfFrame, 0.0); }
    void await_resume() const noexcept {}
};

// co_await NextFixedStep{}: after the next physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::FixedStep, 0.0); }
    void await_resume() const noexcept {}
};

// co_await WaitUntil{[&]{ return done; }}: checked once a frame after Update.
struct WaitUntil {
    std::function<bool()> Condition;
    bool await_ready() const { return Condition && Condition(); }
    void await_suspend(Routine::Handle h) const { Detail::Suspend(h, RoutineWait::Until, 0.0, Condition); }
    void await_resume() const noexcept {}
};

}  // namespace Platform
