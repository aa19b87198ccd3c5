/*
 * Feeds SDL events and injected taps to the input system and checks what a game sees frame by
 * frame. Events handled between frames stay invisible until the next step, which turns them into
 * at most one phase for each touch. Most tests go through frames(), which steps the world and
 * writes the touches of each frame as text, so a whole sequence compares at once.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class InputTest : public enginetest::TestWorld {
protected:
    // The world is built by the base class, so it exists when the input system is added to it. The
    // step gets a first frame out of the way before a test sends events.
    InputTest() : input(world->addSubsystem(std::make_unique<Input>())) { step(); }

    /// Phases of every touch in each of the next `frames` frames, as "id:phase@x,y".
    std::vector<std::string> frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            step();
            std::string f;
            for (auto& t : input.touches())
                f += std::to_string(t.fingerId) + ":" + name(t.phase) + "@" +
                     std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y)) +
                     " ";
            // A frame without touches becomes "-", so it still holds its place in the list;
            // otherwise the trailing space is cut off.
            out.push_back(f.empty() ? "-" : f.substr(0, f.size() - 1));
        }
        return out;
    }
    static const char* name(TouchPhase p) {
        switch (p) {
        case TouchPhase::Began:
            return "B";
        case TouchPhase::Moved:
            return "M";
        case TouchPhase::Stationary:
            return "S";
        case TouchPhase::Ended:
            return "E";
        case TouchPhase::Canceled:
            return "C";
        }
        return "?";
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Motion and button data share a union inside SDL_Event, so only the member that matches
        // the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // SDL gives finger positions as fractions of the window, unlike the mouse's pixels. On the
        // 1080 by 1920 screen, 0.5 and 0.25 become 540 and 480.
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    Input& input;
};

TEST_F(InputTest, InjectedTapBeginsNextFrameAndEndsTheFrameAfter) {
    // One call yields both press and release, and they must land in separate frames for a game to
    // see the touch begin.
    input.injectTap({100, 200});
    EXPECT_EQ(input.touchCount(), 0) << "visible before the frame began";
    EXPECT_EQ(frames(3), (std::vector<std::string>{"0:B@100,200", "0:E@100,200", "-"}));
    EXPECT_THROW(input.touch(0), std::out_of_range);
}

TEST_F(InputTest, EventsBetweenFramesBecomeOnePhasePerFrame) {
    // Finger 77 goes down and up in one gap, so its end is held back to the second frame. In the
    // quick drag the move to 30,40 gets no frame of its own: the touch begins at 10,20 and ends at
    // 50,60.
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    };
    // One session: each row goes on from where the one before it left the fingers.
    const Case cases[] = {
        {"right button is no touch",
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)},
         {"-", "-"}},
        {"two fingers get the lowest free ids, in 0..1 of the window",
         {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f),
          finger(SDL_FINGERUP, 77, 0.5f, 0.25f)},
         {"0:B@540,480 1:B@108,192", "0:E@540,480 1:S@108,192", "1:S@108,192"}},
        {"the second finger lifts", {finger(SDL_FINGERUP, 99, 0.1f, 0.1f)}, {"1:E@108,192", "-"}},
        {"mouse press, drag, release in one gap",
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 30, 40),
          mouse(SDL_MOUSEBUTTONUP, 50, 60)},
         {"0:B@10,20", "0:E@50,60", "-"}},
        {"press and hold", {mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}, {"0:B@10,20"}},
        {"two moves in one gap",
         {mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEMOTION, 35, 45)},
         {"0:M@35,45", "0:S@35,45"}},
        {"release and press again in one gap: the new press waits a frame",
         {mouse(SDL_MOUSEBUTTONUP, 35, 45), mouse(SDL_MOUSEBUTTONDOWN, 70, 80)},
         {"0:E@35,45", "0:B@70,80"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : c.events)
            input.handleEvent(e);
        // The number of expected strings sets how many frames pass. A row must list enough of them
        // for its delayed phases to come out, or they show up in the next row.
        EXPECT_EQ(frames(int(c.expected.size())), c.expected);
    }
}

TEST_F(InputTest, WindowPixelsGoThroughTheScreenMapping) {
    // A window of half the reference size, letterboxed 100 pixels from the top.
    input.setScreenMapping([](Vec2 p) { return Vec2{p.x * 2, (p.y - 100) * 2}; });
    // x is 270 * 2 = 540 and y is (580 - 100) * 2 = 960.
    input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 270, 580));
    EXPECT_EQ(frames(1), std::vector<std::string>{"0:B@540,960"});
}

} // namespace

// Escape and the phone's back key (SDL's AC Back) are one back key, seen for one frame;
// a held key's repeats and other keys are not presses.
TEST_F(InputTest, BackKeyIsEscapeOrACBackForOneFrame) {
    struct Case {
        SDL_Keycode key;
        Uint8 repeat;
        bool back;
    };
    for (const Case& c : {Case{SDLK_ESCAPE, 0, true}, Case{SDLK_AC_BACK, 0, true},
                          Case{SDLK_ESCAPE, 1, false}, Case{SDLK_SPACE, 0, false}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.key;
        e.key.repeat = c.repeat;
        input.handleEvent(e);
        // Like touches, a key press is held until a frame begins, so code that asks between frames
        // does not see it early.
        EXPECT_FALSE(input.backPressed()) << "not before the next frame";
        step();
        EXPECT_EQ(input.backPressed(), c.back);
        // The second step shows that the press lasts a single frame, and leaves a clean state for
        // the next case.
        step();
        EXPECT_FALSE(input.backPressed());
    }
}
