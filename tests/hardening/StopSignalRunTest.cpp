// The whole game, headless on a script far longer than anyone waits for, or waiting for a
// script its writer never ends: SIGTERM or SIGINT ends it as quitting does, with the store
// closed cleanly and the status naming the signal.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/GameProcess.h"

#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(StopSignalRun, EndsTheRunAsQuittingDoes) {
    struct Case {
        const char* what;
        int signal;
        int status;
        const char* line;
        bool scriptOnStdin; // read from a pipe whose writer holds it open
    };
    for (const Case& c :
         {Case{"a long wait", SIGTERM, 143, "[info] SIGTERM received: quitting", false},
          Case{"a long wait", SIGINT, 130, "[info] SIGINT received: quitting", false},
          Case{"a script read", SIGTERM, 143, "[info] SIGTERM received: quitting", true},
          Case{"a script read", SIGINT, 130, "[info] SIGINT received: quitting", true}}) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.line);
        enginetest::TempDir dir;
        // Days of play at 60 frames a second: only the signal ends it in time.
        std::ofstream(dir / "run.script")
            << "wait 4\nscreenshot shot.png\nwait 86400\nwait 86400\n";
        hardentest::GameProcess game(
            dir.path(),
            {"--script", c.scriptOnStdin ? std::string("-") : std::string("run.script")},
            c.scriptOnStdin);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.readUntil(c.scriptOnStdin ? "Data folder: " : "Render: screenshot"))
            << game.err();
        kill(game.pid(), c.signal);
        EXPECT_EQ(game.wait(false), c.status);
        EXPECT_NE(game.err().find(c.line), std::string::npos) << game.err();
        // Closed as at a quit: the journal was checkpointed into the file and removed.
        const fs::path store = dir / "data" / engine::Store::kFileName;
        EXPECT_TRUE(fs::exists(store));
        EXPECT_FALSE(fs::exists(store.string() + "-wal"));
        EXPECT_FALSE(fs::exists(store.string() + "-shm"));
    }
}
