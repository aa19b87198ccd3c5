// The promo panel as the services' tests build it.
#include "tests/services/support/PromoPanel.cpp"
