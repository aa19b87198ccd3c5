// Win rewards and tool unlocks of the level screen: reward markers, the coin flight, the
// win panel's animation, the reward buttons and the chest that unlocks the later tools.

#include "screens/UI_Manager.h"

#include "ads/AddsCalling.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/ToolUnlocks.h"
#include "screens/AudioManager.h"

#include <algorithm>

// Markers run from the highest tier down: with five, the first label starts from 800 and the last
// from 0, each plus a random 60 to 70. This is display text; StatusCheck() works out the payout.
void UI_Manager::labelMarkers() {
    const int n = int(cashDisplay.size());
    for (int i = 0; i < n; ++i)
        cashDisplay[size_t(i)]->text =
            "+" + std::to_string((n - 1 - i) * 200 + world().random().range(60, 70));
}

void UI_Manager::setUpTools() {
    engine::Store& store = engine::Store::of(world());
    const int videos = store.getInt(data.watchVideo);
    // Read once per level start. StatusCheck() uses the same two flags to decide whether the chest
    // is shown after a win.
    isToolSecUnlock = videos >= 1;
    isToolThirdUnlock = videos >= 2;
    DownBTNs[1]->gameObject().setActive(false);
    DownBTNs[2]->gameObject().setActive(false);
    const int level = store.getInt(data.Levelno);
    if (toolunlock::reached(level, toolunlock::kHammerLevel) || isToolSecUnlock) {
        DownBTNs[1]->gameObject().setActive(true);
        // A level without fake holes has nowhere to drill: no button that buys nothing.
        const Levelinfo* info = GM ? GM->levelinfo.getOrNull() : nullptr;
        // Nested in the hammer's condition, so the third tool's button appears only along with the
        // second's.
        if ((toolunlock::reached(level, toolunlock::kDrillLevel) || isToolThirdUnlock) && info &&
            info->fakeBoltPArent)
            DownBTNs[2]->gameObject().setActive(true);
    }
    // At most one bar stays active: the hammer's until that tool is unlocked, then the hole's, and
    // none once the drill is reached or both are unlocked. One video watched below the hammer
    // level gives the hammer button and the hole's bar.
    for (auto& bar : sliderinChest)
        bar->gameObject().setActive(false);
    if (toolunlock::reached(level, toolunlock::kDrillLevel))
        return;
    if (toolunlock::reached(level, toolunlock::kHammerLevel) || isToolSecUnlock) {
        if (!isToolThirdUnlock)
            sliderinChest[1]->gameObject().setActive(true);
    } else {
        sliderinChest[0]->gameObject().setActive(true);
    }
}

void UI_Manager::showChestProgress() {
    ChestPanel->setActive(true);
    engine::Slider& hammer = *sliderinChest[0];
    hammer.setMaxValue(toolunlock::barEnd(toolunlock::kHammerLevel));
    hammer.setMinValue(0);
    hammer.setValue(hammer.minValue());
    engine::Slider& hole = *sliderinChest[1];
    hole.setMaxValue(toolunlock::barEnd(toolunlock::kDrillLevel));
    // The hole's bar begins where the hammer's ends, so together they form one scale of level
    // numbers.
    hole.setMinValue(toolunlock::barEnd(toolunlock::kHammerLevel));
    hole.setValue(hole.minValue());
    // StatusCheck() has stored the advance by now, so this is the level after the one just won.
    const float level = float(engine::Store::of(world()).getInt(data.Levelno));
    engine::tween::sliderValue(hammer, level, 1);
    engine::tween::sliderValue(hole, level, 1);
}

void UI_Manager::WatchAdForTool() {
    // Holds the game-time wait in StatusCheck(), which would otherwise go on to the win panel
    // during the video flow. The bar tweens ignore the time scale for the same reason, and close
    // the chest after 1 s.
    world().time().timeScale = 0;
    engine::Ref<engine::GameObject> chest = ChestPanel;
    for (auto& bar : sliderinChest)
        engine::tween::sliderValue(*bar, bar->maxValue(), 1)
            .setIgnoreTimeScale()
            .onComplete([chest] { chest->setActive(false); });
    startCoroutine(workVideo());
}

engine::Routine UI_Manager::workVideo() {
    // Must be real time: game time stands still until the next line, so an ordinary wait would not
    // end.
    co_await engine::WaitForSecondsRealtime{4};
    world().time().timeScale = 1;
    AddsCalling::Instance->ShowRewardedAds();
    ChestPanel->setActive(false);
    engine::Store& store = engine::Store::of(world());
    // The unlock flags are not touched here; setUpTools() picks the new count up when the level
    // screen next starts.
    store.setInt(data.watchVideo, store.getInt(data.watchVideo) + 1);
}

// The highlight shows at once. After 1 s the coin flies to the corner for another second while
// shrinking to nothing, and the highlight shrinks away in the first half of that flight.
void UI_Manager::compcashFunc(int _x, engine::Image& img) {
    engine::Ref<engine::GameObject> highlight = Middle->transform().child(0).gameObject();
    highlight->setActive(true);
    engine::tween::scale(img.gameObject(), 0, 1).setDelay(1).onStart([highlight] {
        engine::tween::scale(*highlight, 0, 0.5f).onComplete([highlight] {
            highlight->setActive(false);
        });
    });
    engine::Ref<UI_Manager> self(*this);
    engine::tween::move(img.gameObject(), Corner->transform().position(), 1)
        .setDelay(1)
        .onComplete([self, _x] {
            self->GM->AM->ButtonFunc2();
            // Taking the landed coins out of coinsInFlight lets FixedUpdate() show the full stored
            // total.
            self->coinsInFlight = std::max(0, self->coinsInFlight - _x);
        });
}

// Runs once the panel's time bar has reached the time left. The label grows and counts to _y,
// flies to the total from 1.5 s to 2.5 s, and the total then counts up to z. For tier 3 with a
// bonus of 80, the label reads +600 and the total goes from +80 to 680.
void UI_Manager::SliderFunInWinPanel(int _y) {
    engine::Ref<UI_Manager> self(*this);
    engine::tween::shakeScale(TimeSliderInWinPanel->gameObject(), 1.2f, 0.5f, 10, 90, true)
        .onComplete([self] { self->startCoroutine(self->cashimgFunc()); });

    engine::Ref<engine::Text> label = TextinSliderWin;
    engine::tween::scale(label->gameObject(), 1, 1).onStart([label, _y] {
        engine::tween::text(*label, "+" + std::to_string(_y), 1);
    });
    const engine::Vec3 total = compTEXT->transform().position();
    engine::tween::move(label->gameObject(), total, 1)
        .setDelay(1.5f)
        .onStart([label] { engine::tween::scale(label->gameObject(), 0, 0.8f); })
        .onComplete([self] {
            // The double reward button waits for this count to finish because rewardFunc() writes
            // the same text, and a running count would overwrite it.
            engine::tween::text(*self->compTEXT, std::to_string(self->z), 0.75f).onComplete([self] {
                if (auto* doubled = self->doubleRewardBTN.getOrNull())
                    doubled->interactable = true;
            });
        });
    engine::tween::shakeScale(compTEXT->gameObject(), 1.2f, 0.5f, 10, 90, true).setDelay(2.5f);
    // showWinPanel() set both buttons to scale zero, so they stay out of sight until these delayed
    // tweens, after the total has begun counting.
    engine::tween::scale(nextBTN->gameObject(), 0.7f, 1).setDelay(3);
    engine::tween::scale(homeBTN->gameObject(), 0.7f, 1).setDelay(3.5f);
}

engine::Routine UI_Manager::cashimgFunc() {
    // One coin picture per reward tier; never past the pictures the panel has.
    const int lit = std::min(tier(), int(CashImgInWin.size()));
    // Tier 3 lights three pictures, at 0.5, 1 and 1.5 s of game time.
    for (int i = 0; i < lit; ++i) {
        co_await engine::WaitForSeconds{0.5};
        engine::GameObject& coin = CashImgInWin[size_t(i)]->gameObject();
        coin.setActive(true);
        engine::tween::shakeScale(coin, 0.82f, 0.7f, 10, 90, true);
    }
}

void UI_Manager::rewardFunc() {
    engine::Store& store = engine::Store::of(world());
    store.setInt(data.coin, store.getInt(data.coin) + y);
    engine::Ref<UI_Manager> self(*this);
    engine::tween::shakeScale(compTEXT->gameObject(), 1.2f, 0.5f, 10, 90, true).onStart([self] {
        self->compTEXT->text = std::to_string(2 * self->z);
    });
    AddsCalling::Instance->ShowRewardedAds();
}

void UI_Manager::rewardcashFunc() {
    engine::Store& store = engine::Store::of(world());
    // The same amount that one reward tier is worth in StatusCheck().
    store.setInt(data.coin, store.getInt(data.coin) + 200);
    AddsCalling::Instance->ShowRewardedAds();
}
