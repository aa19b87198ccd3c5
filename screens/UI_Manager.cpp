// The level screen's HUD, timer, pause and the ways out of the level.

#include "screens/UI_Manager.h"

#include "ads/AdOverlays.h"
#include "ads/AddsCalling.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "sdk/ads/MediationSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void setGlobalVolume(engine::World& w, float v) {
    if (auto* audio = w.subsystem<engine::AudioSystem>())
        audio->setGlobalVolume(v);
}

} // namespace

// Fills cashDisplay in step with cashImg, so one index names a marker and its label; a marker
// without a child gets an empty reference.
void UI_Manager::Awake() {
    for (auto& marker : cashImg) {
        engine::Transform& t = marker->transform();
        cashDisplay.emplace_back(t.childCount() > 0 ? t.child(0).gameObject().get<engine::Text>()
                                                    : nullptr);
    }
}

void UI_Manager::OnEnable() {
    // The stored sound switch is 0 or 1 and serves directly as the volume.
    setGlobalVolume(world(), float(engine::Store::of(world()).getInt(data.audioStatues)));
}

void UI_Manager::Start() {
    TimeSlider->setMaxValue(GM->levelinfo->RewardTime);
    TimeSlider->setValue(TimeSlider->maxValue());
    // The full time shows from the start, also while a tutorial overlay holds the timer.
    DisplayTime(TimeSlider->value());
    labelMarkers();
    setUpTools();
    // The check restarts itself every 0.1 s of game time until the level is complete.
    startCoroutine(StatusCheck());
}

void UI_Manager::FixedUpdate() {
    // Stands before the timer's early return so the counter keeps updating after the win. With
    // 1000 coins and a win of 680, the store holds 1680 at once, but 1000 shows until the coin
    // lands.
    if (auto* coins = cointxt.getOrNull())
        coins->text = std::to_string(engine::Store::of(world()).getInt(data.coin) - coinsInFlight);
    engine::Slider* timer = TimeSlider.getOrNull();
    if (!timer || timer->value() <= 0 || !isResume)
        return;
    timer->setValue(timer->value() - world().time().fixedDeltaTime);
    // With 60 of 120 seconds left, 2.5 is cut to 2 and the tier is 3; with five markers, index 2
    // is then the one that flies at the win.
    percentage = std::int32_t(timer->value() / timer->maxValue() * 5) + 1;
    cashNumberImg = std::int32_t(cashImg.size()) - percentage;
    DisplayTime(timer->value());
}

void UI_Manager::DisplayTime(float timeToDisplay) {
    // 125.7 seconds are shown as 02:05.
    const int minutes = int(std::floor(timeToDisplay / 60));
    const int seconds = int(std::floor(std::fmod(timeToDisplay, 60.f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    timetextinGP->text = text;
    timetextinWP->text = text;
}

int UI_Manager::tier() const {
    return std::clamp(percentage, 1, 5);
}

void UI_Manager::pauseFunc() {
    AddsCalling::Instance->ShowAds();
    pauseNow();
}

void UI_Manager::OnApplicationFocus(bool focus) {
    // A won or loading level has isResume false as well, so the pause panel cannot cover the win
    // sequence or stop the wait in delay().
    if (focus || !isResume || !GM || GM->isComplete)
        return;
    if (const auto* network = sdk::ads::MediationSdk::find(world());
        network && network->fullscreenShowing())
        return; // its full-screen ad covers the game, which stands still under it
    pauseNow();
}

void UI_Manager::pauseNow() {
    // Stopping game time also holds StatusCheck(), whose waits run on it.
    world().time().timeScale = 0;
    setGlobalVolume(world(), 0);
    isResume = false;
    PausePanel->setActive(true);
}

void UI_Manager::resumeFunc() {
    world().time().timeScale = 1;
    // Read from the store again, so a player who switched the sound off stays in silence.
    setGlobalVolume(world(), float(engine::Store::of(world()).getInt(data.audioStatues)));
    isResume = true;
    PausePanel->setActive(false);
}

void UI_Manager::restartFunc() {
    startCoroutine(delay(data.controllerScene));
}

void UI_Manager::homeFunc() {
    startCoroutine(delay(data.MainMenu));
}

void UI_Manager::nextFunc() {
    // StatusCheck() has already stored the level advance, so this loads the same scene as
    // restartFunc().
    startCoroutine(delay(data.controllerScene));
}

// Takes the name by value because the coroutine uses it after its wait, when the caller's string
// may be gone.
engine::Routine UI_Manager::delay(std::string scenename) {
    closeAdOverlays(world());
    // Lifts a pause first: at time scale 0 the 3 s wait below would not end. isResume then goes
    // back to false, so the timer stands still under the loading overlay.
    resumeFunc();
    isResume = false;
    world().time().timeScale = 1;
    Loading->setActive(true);
    co_await engine::WaitForSeconds{3};
    world().loadScene(scenename);
}

void UI_Manager::buttonsInteractible(bool _x) {
    for (auto& button : DownBTNs)
        button->interactable = _x;
}
