/*
 * Checks buttons, sliders and the rich text parser by calling them directly, with no touches fed
 * through an input system. Each test gets a fresh world from the fixture, and its widgets hang
 * under a canvas that is made on first use. Listeners append to local vectors or counters, so a
 * test can compare both what was called and in which order. Frames are run only where a result
 * depends on time: the button's tint and the slider's tween. The larger tests walk a table of
 * cases and name the failing one in the message.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class UiWidgets : public enginetest::TestWorld {
protected:
    // Makes the canvas on the first call and hands back the same one afterwards. Setting m_canvas
    // to null makes the next call build a new one; the old object stays in the world.
    GameObject& canvas() {
        if (!m_canvas) {
            m_canvas = &world->createObject("Canvas");
            m_canvas->add<Canvas>();
        }
        return *m_canvas;
    }
    // The Image goes on the same object as the Button, where the tint test looks it up.
    Button& button(const char* name = "Button") {
        auto& g = world->createObject(name, &canvas());
        g.add<Image>();
        return g.add<Button>();
    }
    GameObject* m_canvas = nullptr;
};

} // namespace

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// TextRun. Failed comparisons of parsed lines then show text, colour and size.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" rgba(" << r.color.r << "," << r.color.g << "," << r.color.b << ","
        << r.color.a << ") size " << r.size << (r.bold ? " bold}" : "}");
}
} // namespace engine

TEST_F(UiWidgets, ClickReachesListenersOnlyWhenClickable) {
    struct Case {
        const char* name;
        std::function<void(Button&)> arrange;
        bool heard;
    };
    std::vector<Case> cases = {
        {"interactable and active", [](Button&) {}, true},
        {"not interactable", [](Button& b) { b.interactable = false; }, false},
        {"own object inactive", [](Button& b) { b.gameObject().setActive(false); }, false},
        {"parent inactive", [](Button& b) { b.gameObject().parentObject()->setActive(false); },
         false},
        {"component disabled", [](Button& b) { b.setEnabled(false); }, false},
    };
    for (auto& c : cases) {
        // The "parent inactive" case switches the canvas itself off, so every case starts with a
        // new canvas; on a shared one the next case would inherit the inactive parent.
        m_canvas = nullptr;
        Button& b = button();
        int heard = 0;
        b.addListener([&] { ++heard; });
        c.arrange(b);
        // No frame has run since the button was made, yet the first case must be heard: a direct
        // click() does not wait for the show guard.
        b.click();
        EXPECT_EQ(heard, c.heard ? 1 : 0) << c.name;
        EXPECT_EQ(b.clickable(), c.heard) << c.name;
    }
}

// The exception must not leave click(), and the log has to hold both its message and the button's
// name.
TEST_F(UiWidgets, ThrowingListenerIsLoggedAndTheNextStillRuns) {
    Button& b = button("Play");
    std::vector<int> order;
    b.addListener([&] { order.push_back(1); });
    b.addListener([&] {
        order.push_back(2);
        throw std::runtime_error("listener failed");
    });
    b.addListener([&] { order.push_back(3); });
    b.click();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(world->log().contains("listener failed", LogLevel::Error));
    EXPECT_TRUE(world->log().contains("\"Play\""));
}

TEST_F(UiWidgets, ListenerThatRebindsTheButtonDoesNotDisturbTheRunningClick) {
    // An in-house ad's click action removes every listener and adds the next app's.
    Button& b = button();
    std::vector<std::string> heard;
    std::function<void()> second = [&] { heard.push_back("second"); };
    b.addListener([&] {
        heard.push_back("first");
        b.removeAllListeners();
        b.addListener(second);
    });
    // Gone from the button by the time its turn comes, but the first click still calls it, because
    // a click works through the listeners it began with. "second" is heard only from the second
    // click.
    b.addListener([&] { heard.push_back("removed but already due"); });
    b.click();
    b.click();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "removed but already due", "second"}));
}

TEST_F(UiWidgets, RemoveListenerById) {
    Button& b = button();
    int a = 0, c = 0;
    int id = b.addListener([&] { ++a; });
    b.addListener([&] { ++c; });
    b.removeListener(id);
    b.removeListener(999); // unknown: nothing happens
    b.click();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 1);
}

TEST_F(UiWidgets, ButtonTintsItsGraphicByState) {
    Button& b = button();
    Image& img = *b.gameObject().get<Image>();
    run(Button::kShowGuard); // shown long enough to take a press
    EXPECT_EQ(img.drawColor(), b.normalColor);
    // The pressed colour is expected at once, with no frame in between.
    b.pointerDown({});
    EXPECT_EQ(img.drawColor(), b.pressedColor);
    b.pointerCancel();
    b.interactable = false;
    // The flag is set by plain assignment, so a frame runs before the disabled colour is checked.
    step();
    EXPECT_EQ(img.drawColor(), b.disabledColor) << "a disabled button looks disabled";
    EXPECT_LT(img.drawColor().a, 1.f);
}

TEST_F(UiWidgets, SliderClampsAndReportsOncePerChange) {
    auto& g = world->createObject("Slider", &canvas());
    Slider& s = g.add<Slider>();
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });
    // The listener is already attached here, and the first step expects {4} alone: moving a limit
    // without moving the value reports nothing.
    s.setMaxValue(10);

    struct Step {
        const char* what;
        std::function<void()> act;
        float value;
        std::vector<float> heardAfter;
    };
    // The steps share one slider and build on each other, so their order matters. Lowering the
    // maximum, for example, first sets 9, which is reported, then cuts the limit to 5, which pulls
    // the value down and reports 5. The quiet set then leaves 3, which the NaN step must find
    // unchanged.
    std::vector<Step> steps = {
        {"inside the range", [&] { s.setValue(4); }, 4, {4}},
        {"same value again is no change", [&] { s.setValue(4); }, 4, {4}},
        {"above max clamps", [&] { s.setValue(25); }, 10, {4, 10}},
        {"above max again: still 10, no report", [&] { s.setValue(30); }, 10, {4, 10}},
        {"below min clamps", [&] { s.setValue(-3); }, 0, {4, 10, 0}},
        {"raising min pulls the value up", [&] { s.setMinValue(2); }, 2, {4, 10, 0, 2}},
        {"lowering max pulls it down",
         [&] { s.setValue(9), s.setMaxValue(5); },
         5,
         {4, 10, 0, 2, 9, 5}},
        {"quiet set", [&] { s.setValueWithoutNotify(3); }, 3, {4, 10, 0, 2, 9, 5}},
        {"NaN is ignored", [&] { s.setValue(std::nanf("")); }, 3, {4, 10, 0, 2, 9, 5}},
    };
    for (auto& st : steps) {
        st.act();
        EXPECT_FLOAT_EQ(s.value(), st.value) << st.what;
        // Compares the whole history, so a repeated or missing report shows up as well as a wrong
        // value.
        EXPECT_EQ(heard, st.heardAfter) << st.what;
    }
}

TEST_F(UiWidgets, SliderDrivesItsFillAndTweensThroughListeners) {
    auto& g = world->createObject("Slider", &canvas());
    auto& fillObj = world->createObject("Fill", &g);
    Image& fill = fillObj.add<Image>();
    Slider& s = g.add<Slider>();
    s.fill = Ref<Image>(fill);
    s.setMaxValue(60);
    s.setValue(60);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.f);
    EXPECT_EQ(fill.fill, Image::Fill::Horizontal);

    int reports = 0;
    // Added after the value was set to 60, so it counts only the tween's reports.
    s.addListener([&](float) { ++reports; });
    tween::sliderValue(s, 15, 1.f);
    // 66 frames at 60 a second, a little past the tween's one second, so the end value has been
    // reached: 15 of 60 fills 0.25.
    run(1.1);
    EXPECT_FLOAT_EQ(s.value(), 15.f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
    EXPECT_GT(reports, 10) << "a tweened value reaches listeners as it moves";
}

TEST_F(UiWidgets, RichTextTags) {
    const Color base{0, 0, 0, 1};
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* text;
        std::vector<TextLine> lines;
    };
    // Each expected value is a list of lines, each a list of runs. In the out-of-order case size
    // is the innermost open tag, so the closing b stays as text in a run that is still bold and
    // size 10; the b left open is no error. An unreadable colour keeps its whole tag as text, and
    // a newline at the end yields a last line with no runs.
    std::vector<Case> cases = {
        {"plain", {{{"plain", base, 48, false}}}},
        {"a<color=#ff0000>b</color>c",
         {{{"a", base, 48, false}, {"b", red, 48, false}, {"c", base, 48, false}}}},
        {"<color=#ff000080>h</color>", {{{"h", {1, 0, 0, 128.f / 255.f}, 48, false}}}},
        {"<size=20>s</size><b>b</b>", {{{"s", base, 20, false}, {"b", base, 48, true}}}},
        {"<b><size=10>x</b></size>",
         {{{"x</b>", base, 10, true}}}}, // a closing tag out of order stays text
        {"<color=nope>x", {{{"<color=nope>x", base, 48, false}}}},
        {"one\ntwo", {{{"one", base, 48, false}}, {{"two", base, 48, false}}}},
        {"+<size=60>85</size>\n", {{{"+", base, 48, false}, {"85", base, 60, false}}, {}}},
    };
    for (auto& c : cases)
        EXPECT_EQ(parseRichText(c.text, true, base, 48, false), c.lines) << c.text;
    EXPECT_EQ(parseRichText("<b>x</b>", false, base, 48, false),
              (std::vector<TextLine>{{{"<b>x</b>", base, 48, false}}}))
        << "rich text off keeps the tags as text";
}
