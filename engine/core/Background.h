#pragma once

#include <future>
#include <type_traits>
#include <utility>

namespace engine {

/// Starts `work` on a thread of its own and hands back its future. A build without threads
/// (the browser build) runs it when the result is first asked for instead: its single
/// thread would wait on the future forever.
template <class Work> std::future<std::invoke_result_t<Work>> startInBackground(Work&& work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return std::async(std::launch::deferred, std::forward<Work>(work));
#else
    return std::async(std::launch::async, std::forward<Work>(work));
#endif
}

} // namespace engine
