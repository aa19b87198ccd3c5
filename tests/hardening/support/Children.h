#pragma once

#include <string>

namespace hardentest {

// The processes the hardening tests start, each in its test's file: this program runs one
// of them, and nothing else, when started as `tests_hardening --child NAME` (runChild).
// They report through gtest's assertions and the files their test reads.
void storeIoWriter();         // StoreIoFaultsTest.cpp
void storeOpenStart();        // StoreOpenFaultsTest.cpp
void winOnFailingStorePlay(); // WinOnFailingStoreTest.cpp
void smallFilesWriter();      // SmallFilesFullDiskTest.cpp

/// main(): with `--child NAME` runs that child as the program's only test and returns its
/// status; otherwise runs the tests as usual.
int runProgram(int argc, char** argv);

} // namespace hardentest
