/*
 * Tests the harness that forks children and kills them, by making children fail, end and be killed
 * on purpose. The failures this provokes are caught in an array, so the test can inspect them
 * without failing itself. A failing child must exit by itself and leave the parent's files alone,
 * and the parent must report it at the line that made the child.
 */
#include "tests/engine/support/KillHarness.h"
#include "tests/engine/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;

namespace {

/// Keeps the failures reported while `fn` runs in `failures`, out of the test's result.
template <class F> void catchFailures(testing::TestPartResultArray& failures, F&& fn) {
    // Takes over failure reporting until it leaves scope, and only for the current thread.
    testing::ScopedFakeTestPartResultReporter catcher(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    fn();
}

// The ways a child's body can fail: each must reach the parent as one failure at the line
// that made the child, while the parent's folder stays where it is.
struct ChildEnd {
    const char* name;
    void (*body)(int fd);
    const char* reported;
};

const ChildEnd kChildEnds[] = {
    {"throws", [](int) { throw std::runtime_error("the child's own error"); }, "threw"},
    {"fails an assertion", [](int) { ADD_FAILURE() << "the child's own check"; },
     "failed an assertion"},
    {"fails a fatal assertion", [](int) { FAIL() << "the child's own check"; },
     "failed an assertion"},
};

} // namespace

TEST(KillHarness, AChildThatFailsExitsAtOnceAndTheParentReportsIt) {
    for (const auto& end : kChildEnds) {
        SCOPED_TRACE(end.name);
        enginetest::TempDir dir;
        const fs::path mine = dir / "parent's file";
        std::ofstream(mine) << "kept";
        int line = 0, status = -1;
        testing::TestPartResultArray failures;
        catchFailures(failures, [&] {
            // The child must be made on the very next line, as the failure's line is compared with
            // this number; nothing may be put between the two.
            line = __LINE__ + 1;
            enginetest::KilledChild child([&](int fd) { end.body(fd); });
            status = child.wait();
        });
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        // Fatal on a mismatch, because the lines below read element 0.
        ASSERT_EQ(failures.size(), 1);
        const auto& failure = failures.GetTestPartResult(0);
        EXPECT_THAT(failure.message(), HasSubstr(end.reported));
        EXPECT_THAT(failure.file_name(), EndsWith("KillHarnessTest.cpp"));
        EXPECT_EQ(failure.line_number(), line);
        EXPECT_TRUE(fs::exists(mine)) << "the child ran the parent's destructors";
    }
}

TEST(KillHarness, AChildThatEndsWellOrIsKilledReportsNothing) {
    testing::TestPartResultArray failures;
    catchFailures(failures, [] {
        enginetest::KilledChild ends([](int) {});
        // This check runs inside the catcher, so if it fails it shows up in the count below and
        // not as a failure of its own.
        EXPECT_EQ(ends.wait(), 0);
        // pause() sleeps until a signal comes, so the child cannot end normally before it is
        // killed.
        enginetest::KilledChild killed([](int) { pause(); });
        EXPECT_TRUE(enginetest::KilledChild::killed(killed.kill()));
    });
    EXPECT_EQ(failures.size(), 0);
}

TEST(KillHarness, TheSeedsTraceNamesTheTestsLine) {
    int line = 0;
    testing::TestPartResultArray failures;
    catchFailures(failures, [&] {
        // As above, the seed has to stay on the line right after this one.
        line = __LINE__ + 1;
        enginetest::KillSeed seed;
        ADD_FAILURE() << "a failure under the seed's trace";
    });
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(),
                HasSubstr("KillHarnessTest.cpp:" + std::to_string(line) + ": TARVELO_KILL_SEED="));
}
