#include "content/Scenes.h"
#include "content/LevelScene.h"
#include "engine/app/Config.h"
#include "engine/core/World.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A broken level file keeps the level scene from being registered, so the app cannot start
// it; the faults come back and go to the log.
TEST(Scenes, LevelSceneIsRegisteredOnlyWhenEveryLevelFileIsSound) {
    engine::World world;
    world.log().setEcho(false);
    EXPECT_TRUE(content::registerScenes(world).empty());
    EXPECT_TRUE(world.hasScene(content::kLevelScene));

    enginetest::TempDir dir;
    std::ofstream(dir / "level_01.json") << R"({"format": 1, "levelinfo": {"RewardTime": 9}})";
    engine::World other;
    other.log().setEcho(false);
    other.addSubsystem(engine::Config::fromJson(
        nlohmann::json{{"LevelsDir", dir.path().string()}}.dump(), other.log()));
    auto faults = content::registerScenes(other);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].rfind("level_01.json: level 1: ", 0), 0u) << faults[0];
    EXPECT_FALSE(other.hasScene(content::kLevelScene));
    EXPECT_TRUE(other.log().contains(faults[0], engine::LogLevel::Error));
}

} // namespace
