#pragma once

namespace engine {

/// SIGTERM and SIGINT as a request to quit. The first one asks the run to end as quitting
/// does (the loop sees it at its next frame, the world is torn down and the settings store
/// checkpoints); a second one, of either kind, ends the process at once by that signal's
/// own default action, for a quit that does not come.
class StopSignals final {
public:
    /// Installs the handlers; call it before SDL starts (SDL leaves a handler it finds).
    static void install();
    /// The signal that asked for the stop, or 0 while none has.
    static int received();
    /// The exit status of a run ended by `signal`: 128 + its number, as shells report it.
    static int exitStatus(int signal) { return 128 + signal; }
};

} // namespace engine
