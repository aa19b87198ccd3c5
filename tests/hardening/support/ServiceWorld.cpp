// The services' test world, shared with this program rather than copied.
#include "tests/services/support/ServiceWorld.cpp"
