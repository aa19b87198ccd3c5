#pragma once

// How often an eligible interstitial request shows an ad.
enum class AdsPercentage {
    P100 = 0, ///< every request
    P50 = 1   ///< every other request; the alternation lives in "LessAds"
};
