/*
 * Runs an HTTP client against a real server on the loopback interface and checks the outcome of
 * each request. The server answers on its own thread, while the fixture steps a world frame by
 * frame on the test thread until the request reports that it is done. Both ends shut down in a
 * fixed order: the world and its client go first, then the server is released, stopped and joined.
 * The cases cover replies, redirects, the body cap, refused addresses, transport errors, timeouts
 * and awaiting a request from a coroutine.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace engine;

namespace {

// A local server with the shapes of reply the client must cope with.
class LocalServer {
public:
    // Routes are registered before the listening thread starts, and the constructor returns only
    // once the server runs, so no request or stop can come too early. Binding to any free port
    // keeps parallel test runs from colliding.
    LocalServer() {
        server.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
        server.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        // The number is how many redirects remain: /redirect/3 goes through 2 and 1 to 0, so the
        // client follows three before it lands.
        server.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, auto& res) {
            int n = std::stoi(req.matches[1]);
            if (n == 0)
                res.set_content("landed", "text/plain");
            else
                res.set_redirect("/redirect/" + std::to_string(n - 1));
        });
        server.Get("/to-file",
                   [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
        server.Get("/chunked", [](const auto&, httplib::Response& res) {
            // Called repeatedly with the bytes sent so far: 64 writes of 64 KiB make 4 MiB, four
            // times the fixture's cap. A chunked reply announces no length, so the client can find
            // the excess only while reading.
            res.set_chunked_content_provider("text/plain", [](size_t offset, auto& sink) {
                if (offset >= (4u << 20))
                    sink.done();
                else
                    sink.write(std::string(64 * 1024, 'x').data(), 64 * 1024);
                return true;
            });
        });
        // Here the 2 MiB size is known up front and goes out as Content-Length, unlike the chunked
        // route.
        server.Get("/declared", [](const auto&, auto& res) {
            res.set_content(std::string(2u << 20, 'y'), "text/plain");
        });
        server.Get("/hang", [this](const auto&, auto& res) {
            std::unique_lock lock(m_mutex);
            // Holds the reply for up to 10 s, but the destructor's flag ends the wait early, so
            // teardown need not sit it out.
            m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_release; });
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LocalServer() {
        {
            // Set under the mutex, so a handler between testing the flag and falling asleep cannot
            // miss the wake-up.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_cv.notify_all();
        server.stop();
        // A std::thread destroyed while still joinable terminates the program.
        m_thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_release = false;
};

class HttpClientTest : public enginetest::TestWorld {
protected:
    HttpClientTest() {
        HttpSettings s;
        // 1 MiB, the 1048576 that the size errors quote.
        s.maxBodyBytes = 1u << 20;
        s.totalTimeoutMs = 3000;
        client = &world->addSubsystem(std::make_unique<HttpClient>(s));
    }
    // The client goes first, so no kept-alive connection holds the server's stop.
    ~HttpClientTest() override { world.reset(); }
    /// Runs frames until the request ends; returns the frames it took.
    int finish(const std::shared_ptr<HttpRequest>& r) {
        // The cap of 2000 frames keeps a stuck request from hanging the run. Reaching it also
        // returns, so the caller has to check the outcome itself.
        int frames = 0;
        while (!r->isDone() && frames < 2000) {
            step();
            ++frames;
            if (!r->isDone())
                client->waitForActivity(10);
        }
        return frames;
    }
    LocalServer server;
    // Points into the world, so it dangles once the destructor has reset that.
    HttpClient* client = nullptr;
};

// Awaits one request from a coroutine. The url has to be set before Start runs, and finished is
// set last, so whoever sees it true finds body and error filled in.
struct Fetcher final : Component {
    using Component::Component;
    std::string url, body, error;
    bool finished = false;
    void Start() override { startCoroutine(fetch()); }
    Routine fetch() {
        auto r = HttpClient::of(world()).get(url);
        co_await r->done();
        body = r->body();
        error = r->error();
        finished = true;
    }
};

} // namespace

TEST_F(HttpClientTest, OutcomesOfOneRequest) {
    // A status of 0 or a null body means the value is not checked; an empty string does check that
    // the body is empty.
    struct Case {
        const char* path;
        bool ok;
        long status;
        const char* body;
        const char* errorPart;
    };
    // The two redirect rows pin the limit from both sides: three hops succeed, a fourth fails.
    const Case cases[] = {
        {"/ok", true, 200, "hello", ""},
        {"/missing", false, 404, "nope", "HTTP error 404"},
        {"/redirect/3", true, 200, "landed", ""},
        {"/redirect/4", false, 0, nullptr, "redirect"},
        {"/to-file", false, 0, nullptr, ""},
        {"/chunked", false, 200, "", "larger than 1048576 bytes"},
        {"/declared", false, 0, "", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = client->get(server.url(c.path));
        finish(r);
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->ok(), c.ok);
        if (c.status)
            EXPECT_EQ(r->status(), c.status);
        if (c.body)
            EXPECT_EQ(r->body(), c.body);
        EXPECT_EQ(r->error().empty(), c.ok);
        // An empty errorPart is found at position 0 of any string, so those rows pass here
        // whatever the error says.
        EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    }
    EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, AddressesOtherThanHttpFailAtOnceWithoutARequest) {
    std::atomic<int> hits{0};
    server.server.set_logger([&](const auto&, const auto&) { ++hits; });
    for (const char* address :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/ok", ""}) {
        SCOPED_TRACE(address);
        auto r = client->get(address);
        // No frame has been stepped yet, so the refusal must happen inside get itself.
        EXPECT_TRUE(r->isDone());
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("only http and https"), std::string::npos);
    }
    EXPECT_EQ(client->inFlight(), 0u);
    EXPECT_EQ(hits, 0);
}

// Such names never resolve: the failure comes at once, says so, and nothing is sent anywhere.
TEST_F(HttpClientTest, HostsUnderInvalidFailAtOnceWithoutALookup) {
    // The second value is the host as the error must quote it: case and trailing dot kept, user
    // and port dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"https://echo.tarvelo.invalid/x", "echo.tarvelo.invalid"},
        {"http://INVALID./", "INVALID."},
        {"http://user@cdn.Tarvelo.Invalid:8080/a?b=c", "cdn.Tarvelo.Invalid"},
    };
    for (const auto& [address, host] : cases) {
        SCOPED_TRACE(address);
        auto r = client->get(address);
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), std::string("refused without a lookup: ") + host +
                                  " is under .invalid, which never resolves");
    }
    EXPECT_EQ(client->inFlight(), 0u);
    // Only the host counts: the name elsewhere in the address changes nothing.
    const std::string local = "127.0.0.1:" + std::to_string(server.port);
    // One address has the name in its query, the other as the user before the @; both really go to
    // the local server.
    for (const std::string& address :
         {"http://" + local + "/ok?next=a.invalid", "http://a.invalid@" + local + "/ok"}) {
        SCOPED_TRACE(address);
        auto r = client->get(address);
        finish(r);
        EXPECT_TRUE(r->ok()) << r->error();
    }
}

TEST_F(HttpClientTest, RefusedConnectionReportsTransportError) {
    // A port bound without listen() refuses connections; the socket stays open until the
    // request is over, so that nothing else on the machine can take the port meanwhile.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one, which getsockname then reads back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    auto r = client->get("http://127.0.0.1:" + std::to_string(port) + "/");
    finish(r);
    ::close(fd);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->status(), 0);
    // Leaves out the first letter so that either capitalisation matches.
    EXPECT_NE(r->error().find("onnect"), std::string::npos) << r->error();
}

TEST_F(HttpClientTest, SilentServerTimesOutWhileFramesGoOn) {
    HttpSettings s = client->settings();
    // Far below the 10 s the handler waits, so the client's limit is what ends the request.
    s.totalTimeoutMs = 300;
    client->setSettings(s);
    auto r = client->get(server.url("/hang"));
    int frames = finish(r);
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error().find("imed out"), std::string::npos) << r->error();
    // The frame loop kept turning while the request waited.
    EXPECT_GT(frames, 5);
}

TEST_F(HttpClientTest, RoutineAwaitsTheRequest) {
    auto& f = world->createObject("fetcher").add<Fetcher>();
    // Set after add but before the first step.
    f.url = server.url("/ok");
    for (int i = 0; i < 2000 && !f.finished; ++i) {
        step();
        client->waitForActivity(10);
    }
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(f.body, "hello");
    EXPECT_EQ(f.error, "");
}

TEST_F(HttpClientTest, ClientWithoutWorldRegistrationIsAMissingReference) {
    // The fixture's own world does have a client, so this also shows that the lookup is per world.
    World bare(std::make_unique<ManualClock>());
    EXPECT_THROW(HttpClient::of(bare), MissingReferenceException);
}
