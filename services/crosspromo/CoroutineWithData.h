#pragma once

#include "engine/time/Routine.h"

#include <any>
#include <functional>
#include <memory>

namespace engine {
class Component;
}

// Runs a routine on an owner and keeps the last value it produced, so a caller can wait
// for the runner and then read the outcome.
class CoroutineWithData final {
public:
    using Target = std::function<engine::Routine(std::shared_ptr<CoroutineWithData>)>;

    /// Starts the target on the owner at once; the target writes `result` as it goes.
    static std::shared_ptr<CoroutineWithData> start(engine::Component& owner, Target target);

    engine::RoutineHandle coroutine; ///< what the caller waits on
    std::any result;                 ///< the last value the target produced
};
