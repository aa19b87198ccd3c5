/*
 * Builds locks on paths inside a temporary directory and reads the state each constructor reached:
 * held, taken by a living lock on the same folder, or unavailable because the path is a plain
 * file.
 */
#include "../engine/support/TempDir.h"

#include "engine/app/InstanceLock.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::InstanceLock;

TEST(InstanceLock, OneHolderAtATimeAndFreeOnceItEnds) {
    enginetest::TempDir dir;
    auto first = std::make_unique<InstanceLock>(dir / "data");
    EXPECT_EQ(first->state(), InstanceLock::State::Held);
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Taken);
    EXPECT_EQ(InstanceLock(dir / "elsewhere").state(), InstanceLock::State::Held);
    // Destroying the holder releases the folder, so the next lock is held.
    first.reset();
    EXPECT_EQ(InstanceLock(dir / "data").state(), InstanceLock::State::Held);
}

TEST(InstanceLock, AFolderWhereNoLockCanBeMadeIsNoReasonToStop) {
    enginetest::TempDir dir;
    std::ofstream(dir / "file") << "not a folder";
    const InstanceLock lock(dir / "file");
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
    EXPECT_EQ(lock.problem(), "Not a directory");
}
