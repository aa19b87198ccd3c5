// Runs the local service double until interrupted, and prints the host settings that
// point the game at it.
#include "tools/devserver/DevServer.h"

#include <csignal>
#include <iostream>

int main() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr); // the server's threads inherit the mask

    auto server = devserver::startDevServer();
    std::cout << server->baseUrl() << '\n' << server->hostSettings().dump(2) << std::endl;
    int sig = 0;
    sigwait(&set, &sig);
    return 0;
}
