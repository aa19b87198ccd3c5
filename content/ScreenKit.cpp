/*
 * Supplies the building blocks the screens are made of: positioned nodes, images, labels, buttons,
 * bars and cards, sprites drawn pixel by pixel, and the shared sound clips. The larger widgets are
 * composed from node, box and label, which place children relative to their parent; the flat
 * variants place them in absolute canvas coordinates instead. Images and labels ignore touches
 * unless a helper turns them on. Sounds come from one cache per world, which computes them in the
 * background and makes the first caller wait until they are ready.
 */
#include "content/ScreenKit.h"

#include "content/art/Models.h"
#include "engine/app/AppInfo.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipFiles.h"
#include "engine/core/Background.h"
#include "engine/core/GameObject.h"
#include "engine/core/StopToken.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>

namespace content::kit {

namespace {

// Clamps before converting, because a float outside the range of uint8_t has no defined
// conversion. The added half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t byte(float v) {
    return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// The clamp lets callers pass a factor outside 0 to 1: discSprite relies on it for the unlit half,
// where the factor is negative.
engine::Color mix(engine::Color a, engine::Color b, float t) {
    return engine::lerp(a, b, std::clamp(t, 0.f, 1.f));
}

// The clips live as long as the world: sounds are synthesised once, not at every load,
// and kept in the data folder for the next start. The worker only computes samples and
// reads and writes those files; clips and complaints reach the main thread together.
struct ClipCache final : engine::Subsystem {
    // The file store has to be set up before the worker starts, since the worker reads `m_files`.
    // Without a data folder it stays empty and the clips are computed without being kept.
    explicit ClipCache(engine::World& world) : m_log(world.log()) {
        if (auto* app = world.subsystem<engine::AppInfo>(); app && !app->dataDir().empty())
            m_files.emplace(app->dataDir() / "sound-cache");
        m_pending = engine::startInBackground([this, token = m_stop.get_token()] {
            return art::makeClips(token, m_files ? &*m_files : nullptr);
        });
    }
    // The worker uses this object's members, so the destructor must not finish before the worker
    // has. The stop request comes first to keep that wait short.
    ~ClipCache() override {
        // A run that ends before any screen needed a sound does not wait for the music.
        m_stop.request_stop();
        // Once get() has taken the result the future is no longer valid, and there is nothing left
        // to wait for.
        if (m_pending.valid())
            m_pending.wait();
    }
    // The first call blocks until the worker is done; later calls return the stored clips. The
    // check matters because a future gives up its result only once.
    const art::Clips& get() {
        if (!m_clips) {
            m_clips = m_pending.get();
            // Read after the worker has delivered, so the list of problems needs no lock.
            if (m_files)
                for (auto& line : m_files->problems())
                    m_log.warning(line);
        }
        return *m_clips;
    }

private:
    engine::Log& m_log;
    std::optional<engine::ClipFiles> m_files;
    engine::StopSource m_stop;
    std::optional<art::Clips> m_clips;
    std::future<art::Clips> m_pending; // last: waited for before the rest goes
};

} // namespace

// `at` is relative to the parent; a null parent makes a root object.
engine::GameObject& node(engine::World& world, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 at) {
    engine::GameObject& g = world.createObject(name, parent);
    g.transform().setLocalPosition({at.x, at.y, 0});
    return g;
}

// Turns a rectangle in canvas coordinates into a widget with no picture. The absolute position
// keeps it on that rectangle wherever the parent is.
engine::Widget& area(engine::World& world, const std::string& name, engine::GameObject& parent,
                     engine::Rect rect) {
    auto& w = node(world, name, &parent).add<engine::Widget>();
    w.transform().setPosition({rect.center().x, rect.center().y, 0});
    w.size = {rect.w, rect.h};
    w.raycastTarget = false;
    return w;
}

// Touches are off by default so that decoration never swallows a tap meant for the button it
// belongs to. Callers that need to stop touches switch them back on.
engine::Image& box(engine::World& world, const std::string& name, engine::GameObject& parent,
                   engine::Vec2 at, engine::Vec2 size, engine::Color colour, float radius) {
    auto& image = node(world, name, &parent, at).add<engine::Image>();
    image.size = size;
    image.color = colour;
    image.rounded = radius > 0;
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
}

engine::Image& cover(engine::World& world, const std::string& name, engine::GameObject& parent,
                     engine::Color colour) {
    // Placed in canvas space whatever the parent's position is.
    engine::Image& image = box(world, name, parent, {}, {1080, 1920}, colour, 0);
    image.transform().setPosition({540, 960, 0});
    // Stops touches from reaching what lies under the cover, which is what makes a dimmer or the
    // loading screen block the widgets below.
    image.raycastTarget = true;
    return image;
}

// Has its own canvas, so its sorting order places it against whole canvases and not just against
// siblings. It starts hidden, and whoever keeps the reference must activate it.
engine::GameObject& loadingOverlay(engine::World& world) {
    engine::GameObject& loading = node(world, "Loading", nullptr);
    loading.add<engine::Canvas>().sortingOrder = kLoadingOrder;
    cover(world, "Background", loading, colour::skyDark);
    label(world, "Title", loading, {540, 880}, "TARVELO", 110);
    label(world, "Text", loading, {540, 1010}, "Loading...", 52, colour::card, false);
    loading.setActive(false);
    return loading;
}

engine::Text& label(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, const std::string& text, float fontSize, engine::Color colour,
                    bool bold) {
    auto& t = node(world, name, &parent, at).add<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    // A default one-line area: a font size of 48 gives 960 by 72. Callers with longer text or less
    // room set the size afterwards.
    t.size = {960, fontSize * 1.5f};
    t.color = colour;
    t.bold = bold;
    t.raycastTarget = false;
    return t;
}

// The button object takes the touches over `size`, while its lip, face and label are children that
// ignore them. Corners scale with the height: 100 high gives a radius of 30.
engine::Button& button(engine::World& world, const std::string& name, engine::GameObject& parent,
                       engine::Vec2 at, engine::Vec2 size, engine::Color colour,
                       const std::string& text, float fontSize, std::function<void()> onClick) {
    engine::GameObject& g = node(world, name, &parent, at);
    auto& b = g.add<engine::Button>();
    b.size = size;
    // A darker lip under the face gives the button its depth.
    box(world, "Lip", g, {0, 10}, size, art::shade(colour, 0.7f), size.y * 0.3f);
    // Made after the lip so that it covers all but the lip's lowest 10 units.
    b.targetGraphic = box(world, "Face", g, {}, size, colour, size.y * 0.3f);
    // An empty std::function throws when called, so it is not added as a listener.
    if (onClick)
        b.addListener(std::move(onClick));
    if (!text.empty())
        label(world, "Label", g, {}, text, fontSize).size = size;
    return b;
}

engine::GameObject& canvas(engine::World& world, const std::string& name,
                           engine::GameObject* parent, int order) {
    engine::GameObject& g = world.createObject(name, parent);
    g.add<engine::Canvas>().sortingOrder = order;
    return g;
}

namespace flat {

// Unlike kit::node, `at` is an absolute position here, even when there is a parent.
engine::GameObject& node(engine::World& world, const std::string& name, engine::GameObject* parent,
                         engine::Vec2 at) {
    engine::GameObject& g = world.createObject(name, parent);
    g.transform().setPosition({at.x, at.y, 0});
    return g;
}

// `parent` is dereferenced and must not be null. The box is created at the parent's middle and
// then moved to its absolute place, and it takes touches.
engine::Image& box(engine::World& world, const std::string& name, engine::GameObject* parent,
                   engine::Vec2 at, engine::Vec2 size, engine::Color colour) {
    engine::Image& image = kit::box(world, name, *parent, {}, size, colour, 24);
    image.transform().setPosition({at.x, at.y, 0});
    image.raycastTarget = true;
    return image;
}

engine::Text& label(engine::World& world, engine::GameObject& parent, const std::string& text,
                    engine::Vec2 at, engine::Vec2 size, float fontSize, engine::Color colour) {
    engine::Text& t = kit::label(world, "Text", parent, {}, text, fontSize, colour, false);
    t.size = size;
    t.transform().setPosition({at.x, at.y, 0});
    return t;
}

// Image and button share one object here, with no lip or separate face. The label gets the same
// `at` as the box because both positions are absolute.
engine::Button& button(engine::World& world, const std::string& name, engine::GameObject& parent,
                       engine::Vec2 at, engine::Vec2 size, const std::string& text,
                       std::function<void()> onClick) {
    auto& image = box(world, name, &parent, at, size, colour::wood);
    auto& b = image.gameObject().add<engine::Button>();
    if (onClick)
        b.addListener(std::move(onClick));
    if (!text.empty())
        label(world, image.gameObject(), text, at, size, 44, colour::white);
    return b;
}

} // namespace flat

// Serves both as a slider and as a plain progress bar: without a handle it neither reacts to
// touches nor gets a knob.
engine::Slider& bar(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, engine::Vec2 size, engine::Color fill, bool handle) {
    engine::GameObject& g = node(world, name, &parent, at);
    auto& slider = g.add<engine::Slider>();
    slider.size = size;
    slider.interactable = handle;
    slider.raycastTarget = handle;
    box(world, "Track", g, {}, size, colour::track, size.y / 2);
    engine::Image& f = box(world, "Fill", g, {}, size, fill, size.y / 2);
    // The fill image has the full size of the track and is revealed from one side, so its width
    // need not change with the value.
    f.fill = engine::Image::Fill::Horizontal;
    slider.fill = f;
    if (handle) {
        // The knob's radius is half its side, which makes it a circle: a bar 30 high gets one 57
        // across with a radius of 28.5.
        engine::Image& knob = box(world, "Handle", g, {size.x / 2, 0},
                                  {size.y * 1.9f, size.y * 1.9f}, colour::white, size.y * 0.95f);
        slider.handle = knob.gameObject();
    }
    return slider;
}

engine::Image& coin(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, float diameter, int pixels) {
    // White leaves the sprite's own colours as they are.
    engine::Image& image = box(world, name, parent, at, {diameter, diameter}, colour::white, 0);
    // With `pixels` at 0 or less the sprite gets one pixel per canvas unit. Each call draws a new
    // sprite, so its cost grows with the square of this number.
    image.sprite =
        discSprite(pixels > 0 ? pixels : int(diameter), colour::gold, {0.85f, 0.55f, 0.08f, 1});
    return image;
}

engine::Image& card(engine::World& world, const std::string& name, engine::GameObject& parent,
                    engine::Vec2 at, engine::Vec2 size) {
    // The shadow is a sibling of the card, so moving or hiding the card alone leaves it behind;
    // act on the parent to take both along.
    box(world, name + "Shadow", parent, {at.x, at.y + 16}, size, {0, 0, 0, 0.28f}, 48);
    engine::Image& c = box(world, name, parent, at, size, colour::card, 48);
    // Keeps a tap on the card's empty parts from reaching what is underneath.
    c.raycastTarget = true;
    return c;
}

// Adds to the button's listeners and does not replace them, so call it once per button or the
// sound is triggered twice per tap.
void clickSound(engine::Button& button, AudioManager& am) {
    engine::Ref<AudioManager> ref(am);
    button.addListener([ref] { ref->ButtonFunc1(); });
}

std::shared_ptr<engine::Sprite> discSprite(int diameter, engine::Color face, engine::Color rim) {
    // At least 8 pixels, so a zero or negative diameter still gives a drawable sprite.
    const int n = std::max(8, diameter);
    auto sprite = engine::Sprite::make(n, n);
    const float r = float(n) / 2;
    const engine::Color light = mix(face, colour::white, 0.55f);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            // Measured from the middle of the pixel, which keeps the disc symmetrical for even and
            // odd sizes.
            const float dx = float(px) + 0.5f - r, dy = float(py) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r; // 0 centre, 1 edge
            // Softens the edge over the outermost pixel: with a radius of 32, a distance of 0.98
            // gives 0.02 * 32 = 0.64, and beyond the edge the result is 0.
            const float coverage = std::clamp((1 - d) * r, 0.f, 1.f);
            engine::Color c = face;
            // The rim colour covers the outer band and a thin inner ring. Elsewhere the factor
            // below is 0 at the centre, about 0.51 at distance 0.8 towards the top left, and
            // negative, hence clamped to plain face colour, towards the bottom right.
            if (d > 0.84f || (d > 0.6f && d < 0.67f))
                c = rim;
            else // lit from the top left
                c = mix(face, light, (-dx - dy) / (2 * r) * 0.9f);
            uint8_t* p = sprite->pixel(px, py);
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(c.a * coverage);
        }
    return sprite;
}

std::shared_ptr<engine::Sprite> glowSprite(int diameter, engine::Color colour) {
    const int n = std::max(8, diameter);
    auto sprite = engine::Sprite::make(n, n);
    const float r = float(n) / 2;
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            const float dx = float(px) + 0.5f - r, dy = float(py) + 0.5f - r;
            // The corners lie further out than 1. Without the limit the squared falloff below
            // would rise again there and leave faint corners around the glow.
            const float d = std::min(1.f, std::sqrt(dx * dx + dy * dy) / r);
            uint8_t* p = sprite->pixel(px, py);
            p[0] = byte(colour.r);
            p[1] = byte(colour.g);
            p[2] = byte(colour.b);
            // Squaring makes the glow fade quickly: halfway out the opacity is down to a quarter.
            p[3] = byte(colour.a * (1 - d) * (1 - d));
        }
    return sprite;
}

// Calling this early starts the sound work ahead of the first screen that needs it. Repeated calls
// do nothing.
void prepareClips(engine::World& world) {
    if (!world.subsystem<ClipCache>())
        world.addSubsystem(std::make_unique<ClipCache>(world));
}

// May block the calling thread when the worker has not finished yet.
const art::Clips& clips(engine::World& world) {
    prepareClips(world);
    return world.subsystem<ClipCache>()->get();
}

AudioManager& audioManager(engine::World& world, bool isMM) {
    engine::GameObject& g = world.createObject("AudioManager");
    auto& source = g.add<engine::AudioSource>();
    // Nothing plays just because the source exists; playback is left to the AudioManager that
    // receives it below.
    source.playOnAwake = false;
    auto& am = g.add<AudioManager>();
    // Both kinds of screen draw on the same cached set, so a later scene load does not compute the
    // sounds again.
    const art::Clips& c = clips(world);
    am.audioSource = source;
    am.MainMenu = c.menuMusic;
    am.GamePlay = c.levelMusic;
    am.ButtonClick1 = c.click1;
    am.ButtonClick2 = c.coin;
    am.Win = c.win;
    am.LevelComplete = c.levelComplete;
    am.isMM = isMM;
    return am;
}

} // namespace content::kit
