// The services' test world, shared with this program rather than copied.
#include "../../services/support/ServiceWorld.cpp"
