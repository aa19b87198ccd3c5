#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/analytics/GoogleAnalytics_Android.h"

using servicetest::makePromoPanel;

namespace {

class InHouseAd : public servicetest::ServiceWorld {
protected:
    /// A loaded panel of `kind` with the facade and the Android sender in the scene.
    CrossPromoController& loadedPanel(InHouse kind = InHouse::Native, bool sender = true) {
        addFacade();
        if (sender)
            world->createObject("Analytics").add<GoogleAnalytics_Android>();
        auto& c = makePromoPanel(*world, kind, server->descriptorUrl());
        runUntil([&] { return c.Apps.size() == 3 && http->inFlight() == 0; });
        EXPECT_EQ(c.Apps.size(), 3u);
        world->log().clear();
        return c;
    }
    /// Screen names of the hits the collector received, waiting for `count` of them.
    std::vector<std::string> screens(size_t count) {
        runUntil([&] { return server->hits().size() >= count; });
        std::vector<std::string> out;
        for (auto& q : server->hits()) {
            auto at = q.find("&cd=");
            if (at == std::string::npos)
                continue;
            auto end = q.find('&', at + 4);
            out.push_back(engine::url::unescape(q.substr(at + 4, end - at - 4)));
        }
        return out;
    }
    /// Log lines equal to `text` (each report is logged while LogOn is set).
    int reports(const std::string& text) const {
        int n = 0;
        for (auto& l : world->log().lines())
            n += l.text == text;
        return n;
    }
    static bool titled(const std::string& t) {
        return t == "Knot Garden" || t == "Tile Harbor" || t == "Marble Drift";
    }
};

} // namespace

TEST_F(InHouseAd, ShowPutsARandomAppOnScreenAndReportsIt) {
    auto& c = loadedPanel();
    c.ShowAd();
    EXPECT_TRUE(c.PromoWindow->activeSelf());
    ASSERT_TRUE(c.PromoImage->sprite);
    EXPECT_EQ(c.PromoImage->sprite->width, 96);
    EXPECT_EQ(c.PlayBtn->listenerCount(), 1u);
    EXPECT_EQ(c.OkBtn->listenerCount(), 1u);
    EXPECT_EQ(c.AppName->text, ""); // only the app-open panel writes its title
    EXPECT_TRUE(c.refresh.running());

    // Showing again re-binds rather than adds, and swaps the picture.
    auto first = c.PromoImage->sprite;
    c.ShowAd();
    EXPECT_EQ(c.PlayBtn->listenerCount(), 1u);
    EXPECT_NE(c.PromoImage->sprite, first);
    auto names = screens(2);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(titled(names[0]) && titled(names[1]));
}

TEST_F(InHouseAd, RotatesEveryRefreshTimeOfRealTimeWhilePaused) {
    auto& c = loadedPanel();
    c.Apps.resize(1); // one app: every rotation shows it again
    c.RefreshTime = 5;
    // Scaled time now stands still, so the rotations below can come only from a timer that counts
    // real time.
    world->time().timeScale = 0;
    c.ShowAd();
    const std::string title = c.Apps[0].AppTitle;
    EXPECT_EQ(reports(title), 1);
    runFor(4.9, 0.1);
    EXPECT_EQ(reports(title), 1);
    runFor(0.2, 0.1);
    EXPECT_EQ(reports(title), 2);
    // The clock reaches 15.1 s, so reports fell at 0, 5, 10 and 15 s: four in all.
    runFor(10, 0.1);
    EXPECT_EQ(reports(title), 4);
    EXPECT_EQ(screens(4), std::vector<std::string>(4, title));

    // A fresh show restarts the period from zero.
    runFor(3, 0.1);
    // This show comes at 18.1 s and makes the fifth report. Had the old period gone on, a rotation
    // at 20 s would add a sixth before the 4.9 s below are over.
    c.ShowAd();
    runFor(4.9, 0.1);
    EXPECT_EQ(reports(title), 5);
    runFor(0.2, 0.1);
    EXPECT_EQ(reports(title), 6);
}

TEST_F(InHouseAd, ClickOpensTheStorePageAndSendsThreeHitsInOrder) {
    auto& c = loadedPanel();
    c.GAString = "PromoClick";
    c.ShowAd();
    // The hit from ShowAd must arrive before the hook is installed, which leaves `issued` with
    // just the three hits caused by the click.
    ASSERT_EQ(screens(1).size(), 1u);
    std::vector<std::string> issued; // hits travel concurrently: check the order they leave in
    http->onRequest = [&](const std::string& url) {
        auto at = url.find("&cd=");
        if (at != std::string::npos)
            issued.push_back(
                engine::url::unescape(url.substr(at + 4, url.find('&', at + 4) - at - 4)));
    };
    // The clicked app is the one whose picture the listener was bound for: read it back
    // from the store page the click opens.
    c.PlayBtn->click();
    ASSERT_FALSE(app->openedUrls().empty());
    const std::string url = app->openedUrls().back();
    const std::string prefix = server->storeUrl() + "/store/apps/details?id=";
    // `rfind(prefix, 0)` can match only at position 0, so this is a starts-with test; what follows
    // the prefix is the escaped app id.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::string id = engine::url::unescape(url.substr(prefix.size()));
    ASSERT_EQ(screens(4).size(), 4u);
    ASSERT_EQ(issued.size(), 3u);
    EXPECT_TRUE(titled(issued[0])) << issued[0];
    EXPECT_EQ(issued[1], "PromoClick");
    EXPECT_EQ(issued[2], id);
    EXPECT_TRUE(id == "com.tarvelo.knotgarden" || id == "com.tarvelo.tileharbor" ||
                id == "com.tarvelo.marbledrift");
}

TEST_F(InHouseAd, ShowDoesNothingWhenGated) {
    struct Case {
        const char* name;
        std::function<void(CrossPromoController&)> arrange;
    };
    const Case cases[] = {
        {"ads removed", [&](auto&) { store->setInt("adspur", 1); }},
        {"no facade", [&](auto&) { world->destroy(*world->find("Ads")); }},
        {"no apps", [](auto& c) { c.Apps.clear(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& c = loadedPanel();
        k.arrange(c);
        // One frame lets the arranged change, such as the destroyed facade, take effect before
        // ShowAd looks at it.
        step();
        c.ShowAd();
        EXPECT_FALSE(c.PromoWindow->activeSelf());
        EXPECT_FALSE(c.refresh.running());
        EXPECT_EQ(c.PlayBtn->listenerCount(), 0u);
        store->setInt("adspur", 0);
        // The objects are found by name, so leftovers would be mixed up with those of the next
        // case. The null check is for "no facade", where "Ads" is already gone.
        for (auto* g : {world->find("Ads"), world->find("Analytics"), world->find("Promo")})
            if (g)
                world->destroy(*g);
        step();
    }
}

TEST_F(InHouseAd, RemovingAdsEndsTheRotationAndLeavesTheLastApp) {
    auto& c = loadedPanel();
    c.RefreshTime = 1;
    c.ShowAd();
    auto shown = c.PromoImage->sprite;
    store->setInt("adspur", 1);
    // Three refresh periods pass, enough for several rotations if removal did not end them.
    runFor(3, 0.1);
    EXPECT_TRUE(c.PromoWindow->activeSelf());
    EXPECT_EQ(c.PromoImage->sprite, shown);
    EXPECT_FALSE(c.refresh.running());
}

TEST_F(InHouseAd, HideStopsTheRotation) {
    auto& c = loadedPanel();
    c.HideInhouseAd(); // never shown: only hides
    EXPECT_FALSE(c.PromoWindow->activeSelf());
    c.RefreshTime = 1;
    c.ShowAd();
    c.HideInhouseAd();
    runFor(3, 0.1);
    EXPECT_FALSE(c.PromoWindow->activeSelf());
    int titles = 0;
    for (auto& l : world->log().lines())
        titles += titled(l.text);
    // The one title comes from ShowAd itself; a timer still running would have added more during
    // the 3 s.
    EXPECT_EQ(titles, 1);
}

// The app-open panel is titled with the game's own name on every show, whatever the scene
// or the app shown put there; the other kinds never touch their title.
TEST_F(InHouseAd, AppOpenShowsTheGameTitleOtherKindsLeaveIt) {
    for (InHouse kind : {InHouse::AppOpen, InHouse::Big}) {
        SCOPED_TRACE(std::string(inHouseName(kind)));
        auto& c = loadedPanel(kind);
        const std::string expected = kind == InHouse::AppOpen ? app->productName() : "scene text";
        for (int show = 0; show < 3; ++show) {
            c.AppName->text = "scene text";
            c.ShowAd();
            EXPECT_EQ(c.AppName->text, expected) << "show " << show;
        }
        for (auto* g : {world->find("Ads"), world->find("Analytics"), world->find("Promo")})
            world->destroy(*g);
        step();
    }
}

TEST_F(InHouseAd, WorksWithoutButtonsOrSender) {
    auto& c = loadedPanel(InHouse::Native, false);
    c.LogOn = false;
    world->destroy(c.PlayBtn->gameObject());
    world->destroy(c.OkBtn->gameObject());
    step();
    c.RefreshTime = 1;
    c.ShowAd();
    runFor(1.05, 0.05);
    EXPECT_TRUE(c.PromoWindow->activeSelf());
    // One line comes from the show at 0 s and one from the rotation at 1 s. They appear even with
    // LogOn off.
    EXPECT_EQ(reports("No Instance"), 2);
}
