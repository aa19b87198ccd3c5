// The level tools' default job count follows the cores a run may use, not the machine's.
#include "tools/levelcheck/Jobs.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

// Unsets TARVELO_JOBS for the test and puts it back.
class NoJobsCap {
public:
    NoJobsCap() {
        if (const char* cap = std::getenv("TARVELO_JOBS"))
            m_saved = cap;
        ::unsetenv("TARVELO_JOBS");
    }
    ~NoJobsCap() {
        if (m_saved)
            ::setenv("TARVELO_JOBS", m_saved->c_str(), 1);
        else
            ::unsetenv("TARVELO_JOBS");
    }

private:
    std::optional<std::string> m_saved;
};

TEST(LevelcheckJobs, DefaultIsTheAffinityMaskThenTheCap) {
    NoJobsCap noCap;
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(levelcheck::defaultJobs(), CPU_COUNT(&all));

    // A thread pinned to one of the cores, as taskset pins a run.
    int pinned = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            pinned = levelcheck::defaultJobs();
    }).join();
    EXPECT_EQ(pinned, 1);

    ::setenv("TARVELO_JOBS", "3", 1);
    EXPECT_EQ(levelcheck::defaultJobs(), 3);
}

} // namespace
