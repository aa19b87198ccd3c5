/*
 * Keeps the menu's controls and the store in step: OnEnable() seeds the store on a first run, then
 * sets the controls from it, and the sound handlers write changes back and apply them at once. The
 * switch acts on the global volume and the slider on the music source, so neither overwrites the
 * other's setting.
 */
#include "screens/MainMenu.h"

#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/analytics/DOAnalytics.h"

namespace {

void setGlobalVolume(engine::World& w, float v) {
    if (auto* audio = w.subsystem<engine::AudioSystem>())
        audio->setGlobalVolume(v);
}

} // namespace

void MainMenu::OnEnable() {
    engine::World& w = world();
    engine::AppInfo::of(w).setSleepTimeout(-1);
    engine::Store& store = engine::Store::of(w);
    if (store.getInt(kIsOnce) == 0) {
        store.setInt(data.Levelno, 0);
        store.setInt(data.coin, 200);
        store.setInt(data.audioStatues, 1);
        store.setFloat(data.Bgmusic_Audio, 1.f);
        store.setInt(data.Adcounter, 0);
        // Set after the defaults, so the flag never precedes the values it stands for.
        store.setInt(kIsOnce, 1);
    }
    showSoundButtons();
    // The stored switch doubles as the volume: 1 is full, 0 is silent.
    setGlobalVolume(w, float(store.getInt(data.audioStatues)));
    audioSlider->setMaxValue(1);
    audioSlider->setValue(store.getFloat(data.Bgmusic_Audio));
    // Called directly so the music source gets the stored volume without relying on setValue() to
    // notify; it reads the value back from the slider.
    AudioSliderStatus(store.getFloat(data.Bgmusic_Audio));
    analaticsFunc("MainMenu");
}

void MainMenu::FixedUpdate() {
    // Reading the store at each fixed step picks up coin changes made elsewhere without a
    // notification.
    cointext->text = std::to_string(engine::Store::of(world()).getInt(data.coin));
}

void MainMenu::showSoundButtons() {
    // Exactly 1 counts as on; with 0 stored, SoundOn is shown and SoundOff hidden.
    bool on = engine::Store::of(world()).getInt(data.audioStatues) == 1;
    SoundOn->gameObject().setActive(!on);
    SoundOff->gameObject().setActive(on);
}

void MainMenu::PlayFunc() {
    AddsCalling::Instance->ShowAds();
    startCoroutine(delay());
}

engine::Routine MainMenu::delay() {
    MainMenuPanel->setActive(false);
    Loading->setActive(true);
    co_await wait;
    world().loadScene(data.controllerScene);
}

void MainMenu::On_Off_Func(int x) {
    engine::Store::of(world()).setInt(data.audioStatues, x);
    showSoundButtons();
    setGlobalVolume(world(), float(x));
}

void MainMenu::AudioSliderStatus(float) {
    float value = audioSlider->value();
    // The music object comes with the splash scene; without it this throws, as any empty
    // reference does.
    engine::Ref<engine::GameObject> music(world().find("-BG_Music-"));
    // The temporary Ref makes a missing AudioSource throw as well, where a raw null pointer would
    // be dereferenced.
    engine::Ref<engine::AudioSource>(music->get<engine::AudioSource>())->volume = value;
    engine::Store::of(world()).setFloat(data.Bgmusic_Audio, value);
}

void MainMenu::Link(const std::string& _URL) {
    engine::AppInfo::of(world()).openUrl(_URL);
}

void MainMenu::RateUsFunc() {
    AddsCalling::Instance->ShowRating();
}

void MainMenu::MoreFunc() {
    AddsCalling::Instance->MoreGames();
}

void MainMenu::analaticsFunc(const std::string& str) {
    // Catches everything, so an analytics failure cannot escape into OnEnable().
    try {
        DOAnalytics::Instance->LogScreen(str);
    } catch (...) {
        log().error("Analytics Error");
    }
}
