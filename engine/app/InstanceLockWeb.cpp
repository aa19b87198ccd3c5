#include "engine/app/InstanceLock.h"

#include <emscripten.h>

#include <array>

namespace engine {

namespace {

// The page (web/pre.js) asks for the folder's Web Lock before it reads the folder, since the
// request only answers after main() would have begun; the engine reads that answer here.
// 0: held, 1: another tab of the same origin holds it, 2: no lock could be asked for.
EM_JS(int, pageLockState, (), {
    var state = globalThis.tarvelo && tarvelo.lock ? tarvelo.lock.state : "";
    return state == "held" ? 0 : state == "taken" ? 1 : 2;
});

EM_JS(void, pageLockProblem, (char* out, int size), {
    var lock = globalThis.tarvelo && tarvelo.lock;
    stringToUTF8(lock && lock.problem ? lock.problem : "the page asked for no lock", out, size);
});

} // namespace

// The page holds the lock for its life, also once the game has ended: it writes the folder
// back after that.
InstanceLock::InstanceLock(const std::filesystem::path&) {
    const int state = pageLockState();
    if (state == 0) {
        m_state = State::Held;
    } else if (state == 1) {
        m_state = State::Taken;
    } else {
        std::array<char, 256> problem{};
        pageLockProblem(problem.data(), static_cast<int>(problem.size()));
        m_problem = problem.data();
    }
}

InstanceLock::~InstanceLock() = default;

} // namespace engine
