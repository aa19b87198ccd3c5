#pragma once

// How many jobs the level tools run at once by default.
namespace levelcheck {

/// TARVELO_JOBS when set (a shared machine caps its jobs the same way the test script
/// does), else the cores this process may run on: its CPU affinity (taskset, a container's
/// cpuset), not the machine's count.
int defaultJobs();

} // namespace levelcheck
