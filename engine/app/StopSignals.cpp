#include "engine/app/StopSignals.h"

#include <csignal>

namespace engine {

namespace {

// A signal handler can reach nothing but a flag of this type: the loop reads it.
volatile std::sig_atomic_t g_received = 0;

void restoreDefaults() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void onStop(int signal) {
    g_received = signal;
    // The next one is not caught: it ends the process at once.
    restoreDefaults();
}

} // namespace

void StopSignals::install() {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGINT);
    // Calls under way go on (a log line being written is never cut short): the flag is
    // looked at between frames, and what may wait longer than a frame (reading a script from
    // a pipe) waits in slices and looks at it between them.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int StopSignals::received() {
    return g_received;
}

} // namespace engine
