#include "engine/web/StoreFlush.h"

#include <emscripten.h>
#include <sqlite3.h>

namespace engine::web {

namespace {

// Runs as a commit begins; the commit ends before the frame does, and with it the write back
// starts. (A WAL hook would be replaced by SQLite's own checkpoint hook after this runs.)
int onCommit(void*) {
    EM_ASM(Module.tarveloFiles.markDirty());
    return 0; // let the commit go on
}

int hookConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, onCommit, nullptr);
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
