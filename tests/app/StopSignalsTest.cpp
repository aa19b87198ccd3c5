#include "engine/app/StopSignals.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using engine::StopSignals;

// In a process of its own: the handlers would outlive the test in this one.
TEST(StopSignals, TheFirstAsksAndTheSecondEndsAtOnce) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        StopSignals::install();
        if (StopSignals::received() != 0)
            _exit(3);
        std::raise(SIGTERM);
        if (StopSignals::received() != SIGTERM)
            _exit(4);
        std::raise(SIGINT); // of the other kind: still the second
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(StopSignals::exitStatus(SIGTERM), 143);
}
