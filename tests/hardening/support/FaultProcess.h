#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hardentest {

/// libfiu's POSIX wrappers, preloaded into a started process for injected faults.
constexpr const char* kFiuPreload = "/usr/lib/fiu/fiu_posix_preload.so";

/// Whether this build can inject faults and the wrappers are installed; else why not.
std::string fiuMissing();

/// As root, permission bits bind only once the capabilities that override them are gone.
/// Drops them for this process; false if it may not.
bool dropFileOverrides();
/// Whether a process of ours could drop them (always true when not root).
bool canDropFileOverrides();

/// From now on, in this process: writes (or, with opens, every open) fail with ENOSPC.
void failWithNoSpace(bool opens);
/// Ends what failWithNoSpace began.
void stopFailing();

/// Runs this test program again as the child `name` (support/Children.h) with the variables
/// given (NAME=value), libfiu's wrappers preloaded when asked; its output goes to `output`.
/// Returns whether it exited with status 0.
bool runChild(const std::string& name, const std::vector<std::string>& env, bool fiu,
              const std::filesystem::path& output);

} // namespace hardentest
