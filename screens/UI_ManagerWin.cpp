// The win check and the win sequence of the level screen. Every wait is in game time, so a
// paused game (or the chest's video flow) holds the sequence where it is.

#include "screens/UI_Manager.h"

#include "ads/AddsCalling.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Game_Manager.h"
#include "game/LevelNumber.h"
#include "game/Levelinfo.h"
#include "game/ToolUnlocks.h"
#include "screens/AudioManager.h"

engine::Routine UI_Manager::StatusCheck() {
    Game_Manager* gm = GM.getOrNull();
    if (!gm || gm->isComplete)
        co_return;
    engine::Store& store = engine::Store::of(world());
    if (store.getInt(data.BrokenObj) < gm->levelinfo->WoondenPieces) {
        co_await repeat;
        startCoroutine(StatusCheck());
        co_return;
    }

    // The level is won.
    isResume = false;
    gm->isComplete = true;
    gm->AM->WinShotFunc();
    gm->CompFunc();
    pauseBTN->gameObject().setActive(false);
    const int bonus = world().random().range(60, 100);
    y = tier() * 200;
    z = y + bonus;
    // The level advance and its coins are one outcome: stored together now, so a kill
    // before the coin lands loses neither. The counter shows them when the coin lands.
    winStored =
        store.commit(engine::Store::Batch()
                         .setInt(data.Levelno, levelnumber::afterWin(store.getInt(data.Levelno)))
                         .setInt(data.coin, store.getInt(data.coin) + z));
    coinsInFlight = z;
    gm->CompParticle->setActive(true);
    GamePlayPanel->setActive(false);
    co_await engine::WaitForSeconds{1};

    // The marker of the reward tier flies to the middle and starts the coin flight.
    moveMarkerToMiddle();
    const bool chest = !toolunlock::reached(store.getInt(data.Levelno), toolunlock::kDrillLevel) &&
                       !(isToolSecUnlock && isToolThirdUnlock);
    if (chest) {
        co_await engine::WaitForSeconds{4};
        showChestProgress();
        co_await engine::WaitForSeconds{2.5};
    } else {
        co_await engine::WaitForSeconds{2.5};
    }

    // An interstitial at every second win, counted across runs of the app.
    ChestPanel->setActive(false);
    const int wins = store.getInt(data.Adcounter) + 1;
    store.setInt(data.Adcounter, wins);
    if (wins >= 2) {
        AddsCalling::Instance->ShowAds();
        store.setInt(data.Adcounter, 0);
    }
    co_await engine::WaitForSeconds{0.5};

    showWinPanel(bonus);
    co_await repeat;
    startCoroutine(StatusCheck()); // ends at once: the level is complete
}

void UI_Manager::moveMarkerToMiddle() {
    TimeSlider->gameObject().setActive(false);
    for (size_t i = 0; i < cashImg.size(); ++i) {
        engine::GameObject& marker = cashImg[i]->gameObject();
        if (marker.transform().childCount() > 0)
            marker.transform().child(0).gameObject().setActive(false);
        if (std::int32_t(i) != cashNumberImg) {
            marker.transform().setLocalScale({0, 0, 0});
            continue;
        }
        marker.transform().setParent(&cashCNVS->transform(), true);
        engine::tween::scale(marker, 3, 1);
        engine::Ref<engine::Image> img = cashImg[i];
        engine::Ref<UI_Manager> self(*this);
        engine::tween::move(marker, Middle->transform().position(), 1).onComplete([self, img] {
            self->compcashFunc(self->z, *img);
        });
    }
}

void UI_Manager::showWinPanel(int bonus) {
    for (engine::GameObject* g :
         {&nextBTN->gameObject(), &homeBTN->gameObject(), &TextinSliderWin->gameObject()})
        g->transform().setLocalScale({0, 0, 0});
    engine::tween::text(*compTEXT, "+" + std::to_string(bonus), 1).setDelay(0.5f);
    Game_Manager& gm = *GM;
    gm.AM->PlayLevelComp();
    if (auto* doubled = doubleRewardBTN.getOrNull())
        doubled->interactable = false;
    WinPanel->setActive(true);
    if (auto* note = WinNotSaved.getOrNull())
        note->setActive(!winStored);
    engine::Store& store = engine::Store::of(world());
    gm.analaticsFunc("Level: " + std::to_string(store.getInt(data.Levelno)) + " Complete");
    engine::Slider& bar = *TimeSliderInWinPanel;
    bar.setMaxValue(gm.levelinfo->RewardTime);
    bar.setValue(bar.maxValue());
    engine::Ref<UI_Manager> self(*this);
    engine::tween::sliderValue(bar, TimeSlider->value(), 1).onComplete([self] {
        self->SliderFunInWinPanel(self->y);
    });
}
