#pragma once

#include "engine/core/Ref.h"
#include "engine/time/Coroutine.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scheduler;
struct Time;

struct RoutineState {
    bool done = false;
    bool stopRequested = false;
};

/// Handle of a started routine: it can stop it and tell whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : m_state(std::move(s)) {}
    bool running() const { return m_state && !m_state->done && !m_state->stopRequested; }
    /// Ends the routine at its current wait; it never resumes. Safe on an empty handle.
    void stop() {
        if (m_state)
            m_state->stopRequested = true;
    }
    explicit operator bool() const { return running(); }
    const std::shared_ptr<RoutineState>& state() const { return m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

/// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { NextFrame, GameTime, RealTime, Until, Routine } kind = Kind::NextFrame;
    double deadline = 0;
    std::function<bool()> until;
    std::shared_ptr<RoutineState> other;
};

/// Return type of a timed routine (a C++20 coroutine). Starts when handed to
/// Component::startCoroutine, which runs it up to its first wait at once.
class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        WaitCondition wait;
        int64_t suspendFrame = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Base of the awaitables below: records the wait on the routine's promise.
struct RoutineAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    static void suspend(Routine::Handle h, WaitCondition wait);
};

/// Waits the given seconds of game time (stands still while the time scale is 0).
struct WaitForSeconds : RoutineAwaiter {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h);
};

/// Waits the given seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime : RoutineAwaiter {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h);
};

/// Waits until the next frame.
struct NextFrame : RoutineAwaiter {
    void await_suspend(Routine::Handle h) { suspend(h, {}); }
};

/// Waits until the predicate holds, checked once a frame.
struct WaitUntil : RoutineAwaiter {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    void await_suspend(Routine::Handle h) {
        suspend(h, {WaitCondition::Kind::Until, 0, std::move(predicate), {}});
    }
};

/// Waits for another routine to end (finish or be stopped).
struct WaitForRoutine : RoutineAwaiter {
    explicit WaitForRoutine(RoutineHandle r) : routine(std::move(r)) {}
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.running(); }
    void await_suspend(Routine::Handle h) {
        suspend(h, {WaitCondition::Kind::Routine, 0, {}, routine.state()});
    }
};

inline WaitForRoutine operator co_await(RoutineHandle r) {
    return WaitForRoutine(std::move(r));
}

/// Runs every started routine once a frame, after Update.
class Scheduler final {
public:
    explicit Scheduler(const Time& time) : m_time(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    void tick();
    /// Ends every routine of the owner now, before its memory goes.
    void stopAll(const Component& owner);
    size_t count() const { return m_entries.size(); }
    const Time& time() const { return m_time; }

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> owner;
    };
    bool ready(const Routine::promise_type& p) const;
    /// Resumes once; returns false when the routine has ended (and was destroyed).
    bool step(Entry& e);
    void finish(Entry& e);

    const Time& m_time;
    std::vector<Entry> m_entries;
    /// Routines being resumed right now (a routine may start another), held outside
    /// m_entries; stopAll marks them so they end at their next wait.
    std::vector<Entry*> m_running;
    bool m_ticking = false; ///< tick walks m_entries by index: stopAll must not erase
};

} // namespace engine
