#include "engine/web/StoreFlush.h"

#include <emscripten.h>
#include <sqlite3.h>

namespace engine::web {

namespace {

// SQLite's own checkpoint hook is replaced by this one, so it checkpoints as that one does.
constexpr int kAutoCheckpointPages = 1000;

int onCommit(void*, sqlite3* db, const char* name, int walPages) {
    EM_ASM(Module.tarveloFiles.markDirty());
    if (walPages >= kAutoCheckpointPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

int hookConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_wal_hook(db, onCommit, nullptr);
    return SQLITE_OK;
}

} // namespace

void flushAfterCommits() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookConnection));
}

void endFrame() {
    EM_ASM(Module.tarveloFiles.flush());
}

} // namespace engine::web
