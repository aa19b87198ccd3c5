/*
 * Runs the region lookup against the local server: one request for the caller's address, a second
 * for that address's country, then 0 or 1 stored under "IsRussia". The tests separate two
 * outcomes: a JSON object without a country stores 0, while a failure on the way leaves the stored
 * value alone. Faults and replies set on the server last until changed, so the looped tests undo
 * them after each case.
 */
#include "tests/services/support/ServiceWorld.h"

#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "services/region/GetRegion.h"
#include "services/region/IpApiData.h"

using devserver::Fault;

namespace {

class Region : public servicetest::ServiceWorld {
protected:
    /// Starts a lookup and runs until both requests have been answered (or failed).
    void lookUp(int expectedRequests = 2) {
        // Every call adds a new component, so a test may look up repeatedly in one world; the log
        // size taken next lets only this lookup's requests count.
        world->createObject("Region").add<GetRegion>();
        size_t before = server->requestLog().size();
        runFor(2.1);
        // Both conditions are needed: the request count is reached before the last reply is in,
        // and nothing is in flight in the gap between the first reply and the second request. With
        // 0 expected requests, only the second condition waits.
        runUntil([&] {
            return server->requestLog().size() >= before + size_t(expectedRequests) &&
                   http->inFlight() == 0;
        });
        runFor(0.1);
    }
};

} // namespace

TEST_F(Region, IsRussiaOnlyForExactlyRussia) {
    struct Case {
        const char* country;
        int stored;
    };
    const Case cases[] = {{"Russia", 1}, {"russia", 0}, {"Russian Federation", 0}, {"Germany", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        // 7 is a value no lookup stores, so reading 0 or 1 afterwards proves that this lookup
        // wrote it.
        store->setInt("IsRussia", 7);
        server->setCountry(c.country);
        lookUp();
        EXPECT_EQ(store->getInt("IsRussia"), c.stored);
    }
}

TEST_F(Region, AsksForTheEchoedAddressAsOnePathSegment) {
    // The blanks and the newline around the address must be trimmed, while the colons must reach
    // the path unescaped.
    server->setAddress("  2001:db8::1 \n");
    lookUp();
    auto log = server->requestLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "/ip");
    EXPECT_EQ(log[1], "/geo/2001:db8::1/json/");
}

TEST_F(Region, StartsAfterTwoSecondsOfRealTimeEvenWhilePaused) {
    // Scaled time stands still, so only a wait on real time can end: nothing is sent at 1.9 s, and
    // the request is out after 2.1 s.
    world->time().timeScale = 0;
    world->createObject("Region").add<GetRegion>();
    runFor(1.9);
    EXPECT_TRUE(server->requestLog().empty());
    runFor(0.2);
    runUntil([&] { return store->hasKey("IsRussia"); });
    EXPECT_EQ(server->requests("/ip"), 1);
    EXPECT_EQ(store->getInt("IsRussia"), 0);
}

// A JSON reply without "country_name" says the lookup did not find Russia: 0 is stored,
// whatever the reply's status.
TEST_F(Region, AReplyWithoutACountryStoresZero) {
    struct Case {
        const char* name;
        const char* reply;
        int status; // 0: the service's own success
    };
    const Case cases[] = {
        {"rate-limit object", R"({"error": true, "reason": "RateLimited"})", 0},
        {"country null", R"({"country_name": null, "ip": "203.0.113.7"})", 0},
        {"error status with a JSON body", R"({"error": true, "reason": "Internal"})", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from 1, so the 0 expected below cannot be a leftover from the case before.
        store->setInt("IsRussia", 1);
        world->log().clear();
        server->setGeolocationReply(c.reply);
        if (c.status)
            server->fail("/geo/203.0.113.7/json/", Fault::ErrorStatus, c.status);
        lookUp();
        EXPECT_EQ(store->getInt("IsRussia"), 0);
        EXPECT_TRUE(logged("has no country"));
        server->fail("/geo/203.0.113.7/json/", Fault::None);
    }
}

TEST_F(Region, BadRepliesKeepTheStoredValue) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // How many requests reach the server: 0 if the echo cannot be contacted, 1 if the lookup
        // stops at the echo, 2 if it gets as far as the country.
        int requests;
        const char* line;
    };
    const Case cases[] = {
        {"echo refused", [&] { config->set("AddressEchoUrl", server->refusedUrl()); }, 0,
         "Region: address echo failed"},
        {"echo error status", [&] { server->fail("/ip", Fault::ErrorStatus, 503); }, 1,
         "Region: address echo failed (HTTP error 503)"},
        {"echo empty", [&] { server->setAddress(""); }, 1, "answered no address"},
        {"echo enormous", [&] { server->fail("/ip", Fault::Huge); }, 1,
         "Region: address echo failed"},
        {"echo not an address", [&] { server->setAddress("../../etc/passwd"); }, 1,
         "answered no address"},
        {"geolocation not JSON", [&] { server->setGeolocationReply("<html>busy</html>"); }, 2,
         "not a JSON object"},
        {"geolocation truncated", [&] { server->fail("/geo/203.0.113.7/json/", Fault::Truncated); },
         2, "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed lookup that fell back to 0 would show here, because the earlier answer is 1.
        store->setInt("IsRussia", 1);
        world->log().clear();
        c.arrange();
        lookUp(c.requests);
        EXPECT_EQ(store->getInt("IsRussia"), 1);
        int lines = 0;
        // Counts the lines that begin with the prefix, as a failure must be reported exactly once
        // and not again by a later stage.
        for (auto& l : world->log().lines())
            lines += l.text.rfind("Region: ", 0) == 0;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(logged(c.line));
        // Back to a well-behaved server for the next case.
        for (auto& p : server->requestLog())
            server->fail(p, Fault::None);
        // The refused case overwrote the echo address in the config, so it is read afresh from the
        // server.
        const nlohmann::json hosts = server->hostSettings();
        config->set("AddressEchoUrl", hosts["AddressEchoUrl"]);
        server->setAddress("203.0.113.7");
        server->setGeolocationReply({});
    }
}

TEST(IpApiData, ReadsTheCountryOfAPlainRecord) {
    auto d = IpApiData::CreateFromJSON(R"({"ip": "1.2.3.4", "country_name": "Russia", "x": [1]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->country_name, "Russia");
    auto absent = IpApiData::CreateFromJSON(R"({"country_name": null})");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->country_name);
    // Valid JSON that is not an object gives no record at all, unlike an object with a null
    // country, which gives a record whose country is unset.
    EXPECT_FALSE(IpApiData::CreateFromJSON("[\"Russia\"]"));
}
