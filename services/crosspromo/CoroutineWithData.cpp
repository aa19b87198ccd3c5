/*
 * Starts a routine that receives its own runner as argument and reports through it.
 */
#include "services/crosspromo/CoroutineWithData.h"

#include "engine/core/Component.h"

std::shared_ptr<CoroutineWithData> CoroutineWithData::start(engine::Component& owner,
                                                            Target target) {
    auto runner = std::make_shared<CoroutineWithData>();
    // The routine may write result before coroutine is set.
    runner->coroutine = owner.startCoroutine(target(runner));
    return runner;
}
