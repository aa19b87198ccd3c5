#include "ads/LevelsAdsHandler.h"

void LevelsAdsHandler::Awake() {}

engine::Routine LevelsAdsHandler::AdsLoadCheck() {
    co_return;
}
