/*
 * Passes the arguments and standard streams to app::runMain and returns its result.
 */
#include "app/App.h"

#include <iostream>

int main(int argc, char** argv) {
    return app::runMain(argc, argv, std::cout, std::cerr);
}
