#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Data.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class Button;
class Canvas;
class Image;
class Slider;
class Text;
} // namespace engine
class Game_Manager;

// The level screen of "Controller_Screw": HUD, level timer, pause, the win check and the
// win sequence with its rewards, the tool buttons and their unlocks, and the ways out.
class UI_Manager final : public engine::Component {
public:
    using Component::Component;

    bool isResume = true; // touches and the timer act only while true
    engine::Ref<engine::Button> pauseBTN;
    std::vector<engine::Ref<engine::Button>> DownBTNs; // 0 bomb, 1 hammer, 2 extra hole
    engine::Ref<engine::Text> compTEXT;                // coin total of the win panel
    engine::Ref<engine::Text> TextinSliderWin;         // label of the win panel's time bar
    engine::Ref<engine::Text> LevelNumberText;
    engine::Ref<engine::Text> cointxt; // may be absent
    engine::Ref<engine::Text> timetextinGP;
    engine::Ref<engine::Text> timetextinWP;
    engine::Ref<engine::Canvas> cashCNVS;   // the chosen reward marker moves in here at the win
    engine::Ref<engine::GameObject> Middle; // child 0 is the coin flight's highlight
    engine::Ref<engine::GameObject> Corner; // the coin counter, where the coin flies
    std::vector<engine::Ref<engine::Image>> cashImg; // reward markers, highest tier first
    std::vector<engine::Ref<engine::Text>> cashDisplay;
    engine::Color color;
    engine::Ref<engine::Slider> TimeSlider; // seconds left, 0 to the level's RewardTime
    engine::Ref<engine::Slider> TimeSliderInWinPanel;
    std::int32_t percentage = std::numeric_limits<std::int32_t>::max(); // reward tier 1..5
    engine::Ref<engine::GameObject> GamePlayPanel;
    engine::Ref<engine::GameObject> WarningPanel;     // a locked hole was tapped
    engine::Ref<engine::GameObject> WarningBombPanel; // coins short of a tool's price
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> WinPanel;
    engine::Ref<engine::GameObject> ChestPanel;
    std::vector<engine::Ref<engine::Slider>> sliderinChest; // 0 toward the hammer, 1 the hole
    std::vector<engine::Ref<engine::Image>> CashImgInWin;   // one coin picture per tier
    engine::Ref<engine::Button> nextBTN;
    engine::Ref<engine::Button> homeBTN;
    /// The win panel's double reward (scene, may be absent): it takes presses only once the
    /// count-up has written the total it doubles.
    engine::Ref<engine::Button> doubleRewardBTN;
    /// The win panel's note that the win could not be stored (scene, may be absent): shown
    /// with the panel when it could not, so the player is not left to find out at the next
    /// start.
    engine::Ref<engine::GameObject> WinNotSaved;
    engine::Ref<engine::GameObject> LosePanel;
    engine::Ref<engine::GameObject> Loading; // overlay shown before a scene load
    Data data;
    engine::WaitForSeconds repeat{0.1}; // poll interval of the win check
    engine::Ref<Game_Manager> GM;
    engine::TweenHandle sliderTween;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    void pauseFunc();
    void resumeFunc();
    /// Leaving the game mid-level (another app, the home screen, a hidden page) pauses it
    /// without an ad, as a phone game does: the player comes back to the pause panel, not to
    /// play running under the thumb. A network's full-screen ad takes the focus too; no leave.
    void OnApplicationFocus(bool focus) override;
    void restartFunc();
    void homeFunc();
    void nextFunc();
    /// Makes every tool button interactable or not.
    void buttonsInteractible(bool _x);
    /// Writes mm:ss of the time left to the HUD and the win panel.
    void DisplayTime(float timeToDisplay);
    /// The win check every 0.1 s of game time, and the win sequence once enough planks fell.
    engine::Routine StatusCheck();
    /// Leaves the level: loads `scenename` after a 3 s loading overlay.
    engine::Routine delay(std::string scenename);

    // Win rewards and tool unlocks.
    /// The coin flight: the counter shows the _x coins of the win (stored at the win) when
    /// img reaches it.
    void compcashFunc(int _x, engine::Image& img);
    /// The win panel's reward animation for a time reward of _y.
    void SliderFunInWinPanel(int _y);
    engine::Routine cashimgFunc();
    /// Stops game time, fills the chest bars and unlocks the next tool through a video.
    void WatchAdForTool();
    engine::Routine workVideo();
    /// Credits the time reward once more and requests a rewarded ad.
    void rewardFunc();
    /// Credits 200 coins and requests a rewarded ad.
    void rewardcashFunc();

private:
    void pauseNow();
    void labelMarkers();
    void setUpTools();
    void showChestProgress();
    void moveMarkerToMiddle();
    void showWinPanel(int bonus);
    /// The tier paid for: `percentage` kept to 1..5, since until the first timer step it
    /// holds its start value.
    int tier() const;

    std::int32_t cashNumberImg = 0;
    bool isToolSecUnlock = false;
    bool isToolThirdUnlock = false;
    std::int32_t y = 0;
    std::int32_t z = 0;
    int coinsInFlight = 0; // stored at the win, shown once the flying coin lands
    bool winStored = true; // the level advance and its coins reached the disk
};
