// Every way a web service can misbehave, against the catalogue download and the region
// lookup at once: each ends by its timeout with one line, and nothing stored or cached moves.
#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Store.h"
#include "services/region/GetRegion.h"

#include <fstream>
#include <iterator>
#include <map>

using devserver::Fault;

namespace {

// Runs the catalogue panel and the region lookup side by side against a server told to misbehave,
// then checks that each logged one problem and left no trace. A row of kFaults supplies the fault
// and the text expected from each side. For every row the test snapshots the store and the data
// folder, sets the fault, creates both objects, runs frames until no request is open, compares,
// and undoes the setup for the next row. filesIn keys contents by relative path, so an added,
// removed or altered file makes two snapshots differ. A second test measures the memory a response
// body takes.
std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[std::filesystem::relative(e.path(), dir).string()] = {
            std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return out;
}

struct FaultCase {
    const char* name;
    Fault fault; // Fault::None: the host refuses the connection
    // Both texts are fragments searched for inside the logged line, so details such as a size
    // limit or a duration can follow without breaking the match.
    const char* catalogueLine;
    const char* regionLine;
};

const FaultCase kFaults[] = {
    {"connection refused", Fault::None, "CrossPromo: WWW error: Failed to connect",
     "address echo failed (Failed to connect"},
    {"no answer", Fault::Hang, "CrossPromo: WWW error: Operation timed out",
     "address echo failed (Operation timed out"},
    {"one byte a second", Fault::Drip, "CrossPromo: WWW error: Operation timed out",
     "address echo failed (Operation timed out"},
    {"status 500", Fault::ErrorStatus, "CrossPromo: WWW error: HTTP error 500",
     "address echo failed (HTTP error 500)"},
    {"truncated body", Fault::Truncated, "CrossPromo: WWW error: transfer closed",
     "address echo failed"},
    {"50 MB with a length", Fault::HugeSized, "WWW error: the response is larger than",
     "address echo failed (the response is larger than"},
    {"50 MB chunked", Fault::Huge, "WWW error: the response is larger than",
     "address echo failed (the response is larger than"},
    {"50 MB until close", Fault::HugeUnsized, "WWW error: the response is larger than",
     "address echo failed (the response is larger than"},
    {"redirect loop", Fault::RedirectLoop, "CrossPromo: WWW error: Maximum (3) redirects",
     "address echo failed (Maximum (3) redirects"},
    {"redirect to file://", Fault::RedirectToFile, "WWW error: Protocol \"file\" not supported",
     "address echo failed (Protocol \"file\" not supported"},
    {"HTML where JSON belongs", Fault::Html,
     "CrossPromo: Icon descriptor ignored: the text is not valid JSON",
     "the address echo answered no address"},
};

class WebFaults : public servicetest::ServiceWorld {
protected:
    /// Warning and error lines that start with `prefix`.
    std::vector<std::string> problems(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match just at the start of the line, so a prefix
        // quoted later in a message does not count.
        for (auto& l : world->log().lines())
            if (l.level != engine::LogLevel::Info && l.text.rfind(prefix, 0) == 0)
                out.push_back(l.text);
        return out;
    }
};

} // namespace

TEST_F(WebFaults, EachFaultEndsByTheTimeoutWithOneLineAndChangesNothing) {
    const std::string refused = server->refusedUrl();
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        world->log().clear();
        // Known values go in before the snapshot, so a lookup that cleared or replaced them would
        // show up in the comparison.
        store->setInt("IsRussia", 1);
        store->setInt("Coins", 250);
        const auto storedBefore = store->all();
        const auto filesBefore = filesIn(dataDir);

        // The faults are in place before the panel and the lookup exist, so neither can get a good
        // answer first.
        std::string descriptor = server->descriptorUrl();
        if (c.fault == Fault::None) {
            descriptor = refused + "/crosspromo/descriptor.json";
            config->set("AddressEchoUrl", refused + "/ip");
        } else {
            server->fail("/crosspromo/descriptor.json", c.fault);
            server->fail("/ip", c.fault);
        }
        // The icon kind caches every descriptor it accepts: a fault must not reach the file.
        auto& panel = servicetest::makePromoPanel(*world, InHouse::Icon, descriptor);
        auto& region = world->createObject("Region");
        region.add<GetRegion>();

        // The frame loop goes on while the requests are open: polling never waits for them.
        // The region waits 2 s before it asks: 70 frames at 30 per second.
        const int64_t frame0 = world->time().frameCount;
        int framesInFlight = 0;
        bool ended = runUntil([&] {
            framesInFlight += http->inFlight() > 0;
            // The frame condition covers the gap before the lookup asks: 70 frames at 30 per
            // second are about 2.3 s. A refused catalogue request ends early, and without this
            // condition the loop would stop with nothing in flight and no lookup sent.
            return world->time().frameCount > frame0 + 70 && http->inFlight() == 0;
        });
        // About six more frames give a late or repeated line the chance to appear before the lines
        // are counted.
        runFor(0.2);
        ASSERT_TRUE(ended) << "a request outlived its timeout";
        // These two faults hold a request open until its timeout, so more than 30 frames, over a
        // second, must pass meanwhile. The others may end within a few frames and prove nothing
        // here.
        if (c.fault == Fault::Hang || c.fault == Fault::Drip)
            EXPECT_GT(framesInFlight, 30);

        auto catalogue = problems("CrossPromo: ");
        // The message is built just on failure; a list that is neither empty nor of size 1 has an
        // element 1, the unexpected second line.
        ASSERT_EQ(catalogue.size(), 1u) << (catalogue.empty() ? "" : catalogue[1]);
        EXPECT_NE(catalogue[0].find(c.catalogueLine), std::string::npos) << catalogue[0];
        auto lookup = problems("Region: ");
        ASSERT_EQ(lookup.size(), 1u);
        EXPECT_NE(lookup[0].find(c.regionLine), std::string::npos) << lookup[0];

        EXPECT_FALSE(panel.descriptor);
        EXPECT_TRUE(panel.Apps.empty());
        EXPECT_EQ(store->all(), storedBefore);
        EXPECT_EQ(filesIn(dataDir), filesBefore);

        // Both objects go before the next row, so their lines cannot mix with those of the next
        // pair. The panel reference must not be used after this.
        world->destroy(panel.gameObject());
        world->destroy(region);
        server->fail("/crosspromo/descriptor.json", Fault::None);
        server->fail("/ip", Fault::None);
        // The setting outlives the row that changed it: without this, the lookup after "connection
        // refused" would still go to the refusing host.
        config->set("AddressEchoUrl", server->hostSettings()["AddressEchoUrl"]);
    }
}

// What the client holds while a body streams in never passes the cap, however the server
// frames the body.
TEST_F(WebFaults, NoMoreThanTheBodyCapIsEverHeld) {
    // 262144 bytes, far below the 50 MB the server offers, so the transfer has to be cut off
    // early.
    const size_t cap = 256 * 1024;
    for (Fault fault : {Fault::HugeSized, Fault::Huge, Fault::HugeUnsized}) {
        SCOPED_TRACE(int(fault));
        server->fail("/big", fault);
        auto request = http->get(server->baseUrl() + "/big", cap);
        size_t mostHeld = 0;
        runUntil([&] {
            // Capacity counts the memory reserved, not just the bytes received, so a buffer that
            // grew past the cap is noticed even when partly filled. It is sampled at each poll,
            // and the peak is kept.
            mostHeld = std::max(mostHeld, request->body().capacity());
            return request->isDone();
        });
        ASSERT_TRUE(request->isDone());
        EXPECT_FALSE(request->ok());
        EXPECT_NE(request->error().find("larger than"), std::string::npos) << request->error();
        EXPECT_TRUE(request->body().empty());
        EXPECT_LE(mostHeld, cap);
        // An emptied string may keep its memory, so the capacity is checked again after the
        // failure.
        EXPECT_LE(request->body().capacity(), cap);
    }
}
