#include "tests/engine/support/TestWorld.h"

#include "engine/input/Input.h"
#include "engine/input/TouchCaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

/// A board whose one target covers the middle of the screen, in play while `live`.
struct MiddleTarget final : Component, TouchCaster {
    using Component::Component;
    bool live = true;
    GameObject* touchTarget(Vec2 screen) override { return boardTarget(screen); }
    GameObject* boardTarget(Vec2 screen) override {
        return (screen - Vec2{540, 960}).length() < 100 ? &gameObject() : nullptr;
    }
    bool acceptsTouches() const override { return live; }
};

class UiInput : public enginetest::TestWorld {
protected:
    UiInput() {
        input = &world->addSubsystem(std::make_unique<Input>());
        ui = &world->addSubsystem(std::make_unique<UiSystem>(*world));
    }
    GameObject& canvas(int order = 0, const char* name = "Canvas") {
        auto& g = world->createObject(name);
        g.add<Canvas>().sortingOrder = order;
        return g;
    }
    GameObject& widget(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
        auto& g = world->createObject(name, &parent);
        g.transform().setPosition({pos.x, pos.y, 0});
        g.add<Image>().size = size;
        return g;
    }
    Button& button(GameObject& parent, const char* name, Vec2 pos, Vec2 size,
                   std::vector<std::string>& clicks) {
        auto& b = widget(parent, name, pos, size).add<Button>();
        b.addListener([&clicks, name] { clicks.push_back(name); });
        return b;
    }
    /// A tap, by a player who has seen the buttons just made (each takes touches only
    /// after its show guard).
    void tap(Vec2 p) {
        step(Button::kShowGuard);
        input->injectTap(p);
        step();
        step();
    }
    /// Press at `from`, move in `steps` frames to `to`, release there.
    void drag(Vec2 from, Vec2 to, int steps = 5, bool release = true) {
        step(Button::kShowGuard);
        input->injectTouch({0, from, TouchPhase::Began});
        step();
        for (int i = 1; i <= steps; ++i) {
            input->injectTouch(
                {0, from + (to - from) * (float(i) / float(steps)), TouchPhase::Moved});
            step();
        }
        if (release) {
            input->injectTouch({0, to, TouchPhase::Ended});
            step();
        }
    }
    Input* input = nullptr;
    UiSystem* ui = nullptr;
};

} // namespace

TEST_F(UiInput, TapGoesToTheTopmostWidget) {
    std::vector<std::string> clicks;
    auto& low = canvas(0, "Low");
    auto& high = canvas(10, "High");
    // Created first but on the higher canvas: it must still win.
    button(high, "Overlay", {540, 400}, {200, 200}, clicks);
    button(low, "Under", {540, 400}, {200, 200}, clicks);
    button(low, "First", {540, 1000}, {200, 200}, clicks);
    button(low, "Second", {540, 1000}, {200, 200}, clicks); // later sibling draws on top
    auto& blocked = button(low, "Blocked", {540, 1500}, {200, 200}, clicks);
    widget(low, "Cover", {540, 1500}, {400, 400}); // a plain image over it
    auto& label = widget(blocked.gameObject(), "Label", {540, 1500}, {100, 50});
    (void)label;
    // A hidden panel and a picture that takes no touches let them through.
    button(low, "BehindHidden", {200, 1800}, {200, 200}, clicks);
    widget(high, "HiddenPanel", {540, 960}, {1080, 1920}).setActive(false);
    button(low, "BehindGlass", {900, 1800}, {200, 200}, clicks);
    widget(high, "Glass", {900, 1700}, {200, 400}).get<Image>()->raycastTarget = false;

    struct Case {
        Vec2 at;
        std::vector<std::string> clicks;
    };
    std::vector<Case> cases = {
        {{540, 400}, {"Overlay"}},
        {{540, 1000}, {"Second"}},
        {{540, 1500}, {}}, // the cover image catches it
        {{100, 100}, {}},  // nothing there
        {{200, 1800}, {"BehindHidden"}},
        {{900, 1800}, {"BehindGlass"}},
        {{900, 1600}, {}}, // only the glass: the touch is not the UI's
    };
    for (auto& c : cases) {
        clicks.clear();
        tap(c.at);
        EXPECT_EQ(clicks, c.clicks) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ui->ownsTouch(c.at), c.at.x != 100 && c.at.y != 1600);
    }
}

// The back key presses the topmost back-key button a tap could reach: a panel's close
// over the screen's pause, never one a cover hides; with none, the screen decides.
TEST_F(UiInput, BackPressesTheTopmostReachableBackButton) {
    std::vector<std::string> clicks;
    auto& screen = canvas(0, "Screen");
    auto& pause = button(screen, "Pause", {100, 100}, {100, 100}, clicks);
    auto& panel = widget(screen, "Panel", {540, 960}, {1080, 1920});
    auto& close = button(panel, "Close", {540, 1200}, {200, 100}, clicks);
    button(panel, "Other", {540, 1400}, {200, 100}, clicks); // no back key
    auto& ad = canvas(100, "Ad");
    auto& cover = widget(ad, "Backdrop", {540, 960}, {1080, 1920});
    pause.backKey = close.backKey = true;
    auto back = [&] {
        clicks.clear();
        input->injectBack();
        step();
        return clicks;
    };
    using Clicks = std::vector<std::string>;
    EXPECT_EQ(back(), Clicks{}) << "everything lies under the cover";
    EXPECT_FALSE(ui->backUnhandled()) << "the press is not the screen's either";
    cover.setActive(false);
    EXPECT_EQ(back(), Clicks{"Close"});
    close.interactable = false;
    EXPECT_EQ(back(), Clicks{}) << "the panel still covers the pause";
    EXPECT_FALSE(ui->backUnhandled());
    panel.setActive(false);
    EXPECT_EQ(back(), Clicks{"Pause"});
    pause.gameObject().setActive(false);
    EXPECT_EQ(back(), Clicks{});
    EXPECT_TRUE(ui->backUnhandled());
    step();
    EXPECT_FALSE(ui->backUnhandled()) << "for one frame";
}

TEST_F(UiInput, ChildLabelPassesThePressToItsButton) {
    std::vector<std::string> clicks;
    auto& c = canvas();
    auto& b = button(c, "Next", {540, 960}, {300, 120}, clicks);
    widget(b.gameObject(), "Text", {540, 960}, {280, 100});
    tap({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Next"}));
}

TEST_F(UiInput, ReleaseOutsideOrOnDisabledButtonDoesNotClick) {
    std::vector<std::string> clicks;
    auto& c = canvas();
    auto& b = button(c, "Pause", {540, 960}, {200, 200}, clicks);
    // Pressed, then the finger slides off before lifting.
    step(Button::kShowGuard);
    input->injectTouch({0, {540, 960}, TouchPhase::Began});
    step();
    EXPECT_TRUE(b.pressed());
    input->injectTouch({0, {900, 960}, TouchPhase::Ended});
    step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(b.pressed());

    b.interactable = false;
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ui->click("Pause"));
    b.interactable = true;
    EXPECT_TRUE(ui->click("Pause"));
    EXPECT_FALSE(ui->click("NoSuchButton"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Pause"}));
}

// A button that comes up where the finger is going, or already is, is not pressed by a
// touch meant for what was there before: one begun before it showed, or one begun before
// it had been up for its guard, on real time (a panel shown with the game stopped counts).
TEST_F(UiInput, AButtonJustShownIgnoresATouchMeantForWhatWasThere) {
    std::vector<std::string> clicks;
    auto& c = canvas();
    auto& before = button(c, "Unlock", {540, 1200}, {640, 150}, clicks);
    auto& after = button(c, "Double", {540, 1230}, {640, 150}, clicks);
    struct Case {
        const char* name;
        double beganAfterShow; // seconds; negative: before it showed
        float timeScale;
        bool clicks;
    };
    const Case cases[] = {
        {"begun on the one before, lifted on it", -0.2, 1, false},
        {"a moment late", 0.1, 1, false},
        {"late, with the game stopped", 0.1, 0, false},
        {"once it has been seen", Button::kShowGuard, 1, true},
        {"once it has been seen, with the game stopped", Button::kShowGuard, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clicks.clear();
        world->time().timeScale = k.timeScale;
        before.gameObject().setActive(true);
        after.gameObject().setActive(false);
        run(1);
        auto swap = [&] {
            before.gameObject().setActive(false);
            after.gameObject().setActive(true);
        };
        if (k.beganAfterShow < 0) {
            input->injectTouch({0, {540, 1210}, TouchPhase::Began});
            step();
            swap();
            run(-k.beganAfterShow + Button::kShowGuard);
            input->injectTouch({0, {540, 1210}, TouchPhase::Ended});
            step();
        } else {
            swap();
            run(k.beganAfterShow);
            input->injectTap({540, 1210});
            step();
            EXPECT_TRUE(ui->ownsTouch({540, 1210})) << "the touch never reaches what lies behind";
            step();
        }
        EXPECT_EQ(clicks,
                  k.clicks ? std::vector<std::string>{"Double"} : std::vector<std::string>{});
    }
}

// A panel that comes up over a board in play does not take a tap at a board target for a
// moment (it was aimed at the target), but does beside the targets, over a board no longer in
// play, or where the player's own press made it come.
TEST_F(UiInput, APanelOverTheBoardIgnoresATapMeantForItsTarget) {
    std::vector<std::string> clicks;
    auto& board = world->createObject("Board").add<MiddleTarget>();
    auto& c = canvas();
    auto& ok = button(c, "Ok", {540, 1000}, {600, 300}, clicks);
    ok.size = {600, 300};
    auto& opener = button(c, "Opener", {540, 1700}, {200, 100}, clicks);
    opener.addListener([&ok] { ok.gameObject().setActive(true); });
    struct Case {
        const char* name;
        Vec2 at;
        double after;
        bool live;
        bool byPress;
        bool clicks;
    };
    const Case cases[] = {
        {"on the target, a moment after", {540, 960}, 0.1, true, false, false},
        {"on the target, once seen", {540, 960}, Button::kShowGuard, true, false, true},
        {"beside the target", {700, 1100}, 0.1, true, false, true},
        {"on the target of a board not in play", {540, 960}, 0.1, false, false, true},
        {"on the target, opened by the player's press", {540, 960}, 0.1, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        board.live = k.live;
        ok.gameObject().setActive(false);
        run(1);
        clicks.clear();
        if (k.byPress) {
            input->injectTap(opener.screenRect().center());
            step();
            step();
        } else {
            ok.gameObject().setActive(true);
        }
        run(k.after);
        input->injectTap(k.at);
        step();
        step();
        std::vector<std::string> expected;
        if (k.byPress)
            expected.push_back("Opener");
        if (k.clicks)
            expected.push_back("Ok");
        EXPECT_EQ(clicks, expected);
    }
}

TEST_F(UiInput, SliderFollowsPressAndDrag) {
    auto& c = canvas();
    auto& g = world->createObject("Music", &c);
    g.transform().setPosition({540, 800, 0});
    Slider& s = g.add<Slider>();
    s.size = {800, 60}; // spans x 140..940
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });
    drag({340, 800}, {740, 820}, 4);
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    EXPECT_NEAR(heard.front(), 0.25f, 1e-4f) << "the press itself sets the value";
    drag({740, 800}, {2000, 800}, 2);
    EXPECT_FLOAT_EQ(s.value(), 1.f) << "dragging past the end clamps";
    s.interactable = false;
    drag({340, 800}, {140, 800}, 2);
    EXPECT_FLOAT_EQ(s.value(), 1.f);
}

namespace {

struct ScrollFixture {
    ScrollView* view;
    GameObject* content;
    Button* item;
};

ScrollFixture makeList(World& w, GameObject& canvas, std::vector<std::string>& clicks) {
    // Viewport 600 high from y=600 to 1200; content 1500 high, its top at the viewport top.
    auto& viewObj = w.createObject("Scroll", &canvas);
    viewObj.transform().setPosition({540, 900, 0});
    auto& view = viewObj.add<ScrollView>();
    view.size = {800, 600};
    auto& content = w.createObject("Content", &viewObj);
    content.transform().setPosition({540, 600, 0});
    auto& cw = content.add<Widget>();
    cw.size = {800, 1500};
    cw.pivot = {0.5f, 0};
    cw.raycastTarget = false;
    view.content = Ref<GameObject>(content);
    auto& itemObj = w.createObject("Item", &content);
    itemObj.transform().setPosition({540, 700, 0});
    itemObj.add<Image>().size = {600, 150};
    auto& item = itemObj.add<Button>();
    item.addListener([&clicks] { clicks.push_back("Item"); });
    // Far down the list, outside the viewport until scrolled to.
    auto& farObj = w.createObject("Far", &content);
    farObj.transform().setPosition({540, 1900, 0});
    farObj.add<Image>().size = {600, 150};
    farObj.add<Button>().addListener([&clicks] { clicks.push_back("Far"); });
    return {&view, &content, &item};
}

} // namespace

TEST_F(UiInput, ScrollContentMovesWithADragAndGlidesAfter) {
    std::vector<std::string> clicks;
    auto& c = canvas();
    auto list = makeList(*world, c, clicks);
    float top0 = list.content->transform().position().y;

    // A drag that starts on a button scrolls and does not click it.
    drag({540, 700}, {540, 500}, 5, /*release=*/false);
    EXPECT_NEAR(list.content->transform().position().y, top0 - 200, 0.01f)
        << "the content follows the finger";
    EXPECT_FALSE(list.item->pressed());
    input->injectTouch({0, {540, 500}, TouchPhase::Ended});
    step();
    float afterDrag = list.content->transform().position().y;
    EXPECT_TRUE(clicks.empty());

    EXPECT_LT(list.view->velocity().y, 0) << "released while moving: it glides";
    run(0.5);
    float glided = list.content->transform().position().y;
    EXPECT_LT(glided, afterDrag - 20);
    run(5);
    EXPECT_EQ(list.view->velocity().y, 0) << "the glide dies out";
    float rest = list.content->transform().position().y;
    run(0.5);
    EXPECT_EQ(list.content->transform().position().y, rest);
}

TEST_F(UiInput, ScrollStaysInBoundsAndClipsTouches) {
    std::vector<std::string> clicks;
    auto& c = canvas();
    auto list = makeList(*world, c, clicks);
    float top0 = list.content->transform().position().y;

    drag({540, 700}, {540, 1100}, 4); // pulling down at the top: no room
    run(1);
    EXPECT_FLOAT_EQ(list.content->transform().position().y, top0);

    // "Far" sits at y 1900, below the viewport: a tap there must not reach it.
    tap({540, 1900});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ui->ownsTouch({540, 1900}));

    drag({540, 1150}, {540, -3000}, 4); // fling far up: stops with the bottom at the edge
    run(3);
    EXPECT_FLOAT_EQ(list.content->transform().position().y, 1200.f - 1500.f);
    EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 0.f);
    tap({540, 1900 - 900});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Far"}));
}
