// The promo panel as the services' tests build it.
#include "../../services/support/PromoPanel.cpp"
