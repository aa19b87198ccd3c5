/*
 * Returns the first usable job count of up to three sources, never below 1.
 */
#include "tools/levelcheck/Jobs.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace levelcheck {

int defaultJobs() {
    if (const char* cap = std::getenv("TARVELO_JOBS"); cap && std::atoi(cap) > 0)
        return std::atoi(cap);
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when it cannot tell.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace levelcheck
