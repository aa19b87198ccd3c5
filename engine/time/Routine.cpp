/*
 * Runs coroutines frame by frame, each tied to an owning component. Awaiters store a wait
 * condition and the current frame number in the promise; tick tests both and resumes the routines
 * that are due. A new routine runs at once to its first wait and joins the list only if it has not
 * ended. Ending destroys the coroutine frame, while the shared state lives on for handles.
 */
#include "engine/time/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {

void RoutineAwaiter::suspend(Routine::Handle h, WaitCondition wait) {
    auto& p = h.promise();
    p.wait = std::move(wait);
    p.suspendFrame = p.scheduler->time().frameCount;
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
    auto& t = h.promise().scheduler->time();
    // The deadline is absolute: 0.5 seconds asked for at time 10 gives 10.5. Zero or negative
    // seconds still wait for a later frame, because ready checks the frame number first.
    suspend(h, {WaitCondition::Kind::GameTime, t.time + seconds, {}, {}});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
    auto& t = h.promise().scheduler->time();
    suspend(h, {WaitCondition::Kind::RealTime, t.unscaledTime + seconds, {}, {}});
}

Scheduler::~Scheduler() {
    for (auto& e : m_entries)
        if (e.handle)
            e.handle.destroy();
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
    Entry e{routine.release(), Ref<Component>(owner)};
    if (!e.handle)
        return {};
    e.handle.promise().scheduler = this;
    // Taken before step, which may destroy the promise; the shared state then tells the handle
    // that the routine is done.
    RoutineHandle handle(e.handle.promise().state);
    if (step(e))
        m_entries.push_back(std::move(e));
    return handle;
}

bool Scheduler::ready(const Routine::promise_type& p) const {
    // Nothing wakes in the frame it went to sleep in.
    if (m_time.frameCount <= p.suspendFrame)
        return false;
    const auto& w = p.wait;
    switch (w.kind) {
    case WaitCondition::Kind::NextFrame:
        return true;
    case WaitCondition::Kind::GameTime:
        return m_time.time + Time::kTolerance >= w.deadline;
    case WaitCondition::Kind::RealTime:
        return m_time.unscaledTime + Time::kTolerance >= w.deadline;
    case WaitCondition::Kind::Until:
        return !w.until || w.until();
    case WaitCondition::Kind::Routine:
        return !w.other || w.other->done || w.other->stopRequested;
    }
    return true;
}

void Scheduler::finish(Entry& e) {
    auto& p = e.handle.promise();
    p.state->done = true;
    // The exception lives in the promise, so it is reported before the destroy below; if the owner
    // is gone it is dropped.
    if (p.error) {
        auto* owner = e.owner.getOrNull();
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            if (owner)
                owner->world().reportException(*owner, "routine", ex.what());
        } catch (...) {
            if (owner)
                owner->world().reportException(*owner, "routine", "unknown exception");
        }
    }
    e.handle.destroy();
    e.handle = {};
}

bool Scheduler::step(Entry& e) {
    auto& p = e.handle.promise();
    if (p.state->stopRequested || !e.owner.alive()) {
        finish(e);
        return false;
    }
    m_running.push_back(&e);
    e.handle.resume();
    m_running.pop_back();
    // final_suspend suspends, so a completed coroutine still has its frame here and finish must
    // free it.
    if (e.handle.done() || p.state->stopRequested) {
        finish(e);
        return false;
    }
    return true;
}

void Scheduler::tick() {
    m_ticking = true;
    // Routines started during this pass land past n: with 3 entries, one added at i = 1 becomes
    // index 3 and is first checked next tick.
    size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        if (!e.handle)
            continue;
        auto& p = e.handle.promise();
        if (p.state->stopRequested || !e.owner.alive()) {
            finish(e);
            continue;
        }
        if (ready(p)) {
            // Copy: a routine started from inside may grow the vector.
            Entry local = std::move(m_entries[i]);
            // Left set, this handle would let stopAll destroy the frame while it is being resumed.
            m_entries[i].handle = {}; // a moved coroutine handle is a copy
            if (step(local))
                m_entries[i] = std::move(local);
            else
                m_entries[i].handle = {};
        }
    }
    m_ticking = false;
    std::erase_if(m_entries, [](const Entry& e) { return !e.handle; });
}

void Scheduler::stopAll(const Component& owner) {
    // A routine running now cannot be freed under its own feet: it ends at its next wait.
    for (Entry* running : m_running)
        if (running->owner.getOrNull() == &owner)
            running->handle.promise().state->stopRequested = true;
    for (auto& e : m_entries)
        if (e.handle && e.owner.getOrNull() == &owner)
            finish(e);
    // Erasing slot 0 while tick steps slot 1 of 3 would shift slot 2 into its place, and tick
    // would then overwrite that entry.
    if (!m_ticking)
        std::erase_if(m_entries, [](const Entry& e) { return !e.handle; });
}

} // namespace engine
