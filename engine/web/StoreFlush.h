#pragma once

namespace engine::web {

/// The settings store lives on the page's IndexedDB-backed file system, which keeps only
/// what is written back (FS.syncfs). From this call on, every commit of a SQLite database
/// marks the files for writing back, and endFrame() starts the write at the end of that
/// frame, so closing the tab loses at most the commits of the last frame and the write.
void flushAfterCommits();

/// Starts writing the persistent files back when a commit marked them; one write runs at a
/// time and a commit during it is written by the next.
void endFrame();

} // namespace engine::web
