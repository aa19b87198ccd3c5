/*
 * Holds the program's entry point, which runs either the usual tests or a single child picked by
 * name from a fixed table. The child is wrapped in a gtest case, so a failed assertion in it
 * becomes the non-zero exit status that runChild reports as false.
 */
#include "tests/hardening/support/Children.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>

namespace hardentest {

namespace {

struct Child {
    const char* name;
    void (*run)();
};

constexpr Child kChildren[] = {{"StoreIoWriter", storeIoWriter},
                               {"StoreOpenStart", storeOpenStart},
                               {"WinOnFailingStorePlay", winOnFailingStorePlay},
                               {"SmallFilesWriter", smallFilesWriter}};

class ChildTest final : public ::testing::Test {
public:
    explicit ChildTest(void (*run)()) : m_run(run) {}
    void TestBody() override { m_run(); }

private:
    void (*m_run)();
};

} // namespace

int runProgram(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        // The case is registered only here, so an ordinary run does not contain it.
        for (const Child& c : kChildren)
            if (std::strcmp(c.name, argv[2]) == 0) {
                ::testing::RegisterTest(
                    "Child", c.name, nullptr, nullptr, __FILE__, __LINE__,
                    [run = c.run]() -> ::testing::Test* { return new ChildTest(run); });
                // gtest is shown the program name alone, not the --child arguments. The filter,
                // set after the initialisation, then keeps out the tests linked into the same
                // program.
                int one = 1;
                ::testing::InitGoogleTest(&one, argv);
                GTEST_FLAG_SET(filter, std::string("Child.") + c.name);
                return RUN_ALL_TESTS();
            }
        std::cerr << "no child named \"" << argv[2] << "\"\n";
        // An unknown name must fail: falling through would run the whole suite inside the child.
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace hardentest

int main(int argc, char** argv) {
    return hardentest::runProgram(argc, argv);
}
