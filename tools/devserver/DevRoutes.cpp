/*
 * Answers the HTTP requests of the development server. A handler that runs ahead of routing logs
 * each request and looks its path up in the fault table. A match is answered by applyFault and
 * reaches no route; anything else goes on to the routes for the descriptor, pictures, address,
 * country, hit collector and store page. Handlers run on httplib's worker threads while the owner
 * may be changing the replies, so shared state is touched under m_mutex. Streaming faults only
 * install a provider, which httplib calls after the handler has returned.
 */
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Png.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

namespace devserver {

namespace {

using httplib::Request;
using httplib::Response;

// The same id gives the same seed, and so the same generated picture, for as long as the process
// runs; std::hash promises no more than that.
uint32_t seedOf(const std::string& id) {
    return uint32_t(std::hash<std::string>{}(id));
}

constexpr size_t kHugeBytes = 50u << 20;

// One block shared by both 50 MiB faults, so neither builds its body in memory. JSON allows
// leading spaces, so a parser finds nothing to reject in the first bytes.
const std::string& hugeBlock() {
    static const std::string block(64 * 1024, ' ');
    return block;
}

// Called with the lock held. Fault and status come by value because Hang gives the mutex up while
// it waits, and fail() may then erase the table entry they were read from.
void applyFault(DevServer& self, std::unique_lock<std::mutex>& lock,
                std::condition_variable& release, const bool& stopping, Fault fault, int status,
                const std::string& path, Response& res) {
    switch (fault) {
    case Fault::Hang:
        // Waiting releases the mutex, so other requests and the setters carry on meanwhile. It
        // ends when the destructor sets m_stopping, or after 60 seconds, and the client then gets
        // 504.
        release.wait_for(lock, std::chrono::seconds(60), [&] { return stopping; });
        res.status = 504;
        return;
    case Fault::ErrorStatus:
        res.status = status;
        res.set_content(R"({"error": true, "reason": "told to fail"})", "application/json");
        return;
    case Fault::Truncated: {
        auto text = std::make_shared<std::string>(4096, 't');
        // Declares 8192 bytes. The first call, at offset 0, writes 4096; the next sees offset 4096
        // and gives up. The shared_ptr keeps the text alive after this function returns.
        res.set_content_provider(text->size() * 2, "application/octet-stream",
                                 [text](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false; // drop the connection half-way
                                     sink.write(text->data(), text->size());
                                     return true;
                                 });
        return;
    }
    case Fault::Huge:
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             static const std::string block(64 * 1024, 'h');
                                             // 64 MiB in 64 KiB blocks is 1024 writes. done() then
                                             // sends the closing chunk, so unlike Truncated this
                                             // body ends properly.
                                             if (offset >= (64u << 20)) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return sink.write(block.data(), block.size());
                                         });
        return;
    case Fault::Empty:
        res.set_content("", "text/plain");
        return;
    case Fault::Drip:
        res.set_content_provider(
            64, "application/json",
            [mutex = lock.mutex(), &release, &stopping](size_t, size_t, httplib::DataSink& sink) {
                // The pre-routing handler's lock is gone by the time this runs, hence the captured
                // mutex pointer and a fresh lock.
                std::unique_lock wait(*mutex);
                // A second without a stop leads to one byte, so the whole body takes about 64
                // seconds. A stop wakes the wait and aborts the response, so shutdown need not sit
                // out the rest.
                if (release.wait_for(wait, std::chrono::seconds(1), [&] { return stopping; }))
                    return false;
                // The write can block on a slow client, which must not keep the mutex from other
                // handlers.
                wait.unlock();
                return sink.write("{", 1);
            });
        return;
    case Fault::HugeSized:
        res.set_content_provider(kHugeBytes, "application/json",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // httplib calls again until the declared length is sent. The
                                     // minimum keeps the last write within what is still due.
                                     return sink.write(hugeBlock().data(),
                                                       std::min(length, hugeBlock().size()));
                                 });
        return;
    case Fault::HugeUnsized:
        res.set_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= kHugeBytes) {
                sink.done();
                return true;
            }
            return sink.write(hugeBlock().data(), hugeBlock().size());
        });
        return;
    case Fault::RedirectLoop:
        // The target still carries this fault, so each redirect followed leads to the same one
        // again.
        res.set_redirect(path);
        return;
    case Fault::RedirectToFile:
        res.set_redirect("file:///etc/passwd");
        return;
    case Fault::Html:
        res.set_content("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
                        "text/html");
        return;
    case Fault::None:
        return;
    }
}

} // namespace

void installRoutes(DevServer& self, httplib::Server& server) {
    server.set_pre_routing_handler([&self](const Request& req, Response& res) {
        // Released when this handler returns, before a route runs; the routes lock the same
        // non-recursive mutex and would otherwise deadlock.
        std::unique_lock lock(self.m_mutex);
        // Logged before the fault lookup, so requests that are made to fail, or that match no
        // route, are counted too.
        self.m_requests.push_back(req.path);
        std::string raw = req.target;
        for (const auto& [name, value] : req.headers)
            raw += "\n" + name + ": " + value;
        self.m_raw.push_back(std::move(raw));
        auto it = self.m_faults.find(req.path);
        if (it == self.m_faults.end())
            return httplib::Server::HandlerResponse::Unhandled;
        applyFault(self, lock, self.m_release, self.m_stopping, it->second.fault, it->second.status,
                   req.path, res);
        return httplib::Server::HandlerResponse::Handled;
    });

    server.Get("/crosspromo/descriptor.json", [&self](const Request&, Response& res) {
        std::lock_guard lock(self.m_mutex);
        res.set_content(self.descriptorText(), "application/json");
    });

    server.Get(R"(/crosspromo/pictures/([^/]+)\.png)", [&self](const Request& req, Response& res) {
        std::string id = req.matches[1];
        std::lock_guard lock(self.m_mutex);
        auto it = self.m_pictures.find(id);
        // Bytes set by setPicture go out unchanged, still labelled image/png, even if they are no
        // PNG.
        res.set_content(it != self.m_pictures.end() ? it->second : makePng(96, 96, seedOf(id)),
                        "image/png");
    });

    server.Get("/ip", [&self](const Request&, Response& res) {
        std::lock_guard lock(self.m_mutex);
        res.set_content(self.m_address + "\n", "text/plain");
    });

    server.Get(R"(/geo/([^/]+)/json/)", [&self](const Request& req, Response& res) {
        std::lock_guard lock(self.m_mutex);
        // A fixed reply wins over m_country and ignores the address in the path.
        if (self.m_geoReply) {
            res.set_content(*self.m_geoReply, "application/json");
            return;
        }
        nlohmann::json reply = {{"ip", std::string(req.matches[1])},
                                {"country_name", self.m_country}};
        res.set_content(reply.dump(), "application/json");
    });

    server.Get("/collect", [&self](const Request& req, Response& res) {
        std::string query;
        if (auto pos = req.target.find('?'); pos != std::string::npos)
            query = req.target.substr(pos + 1);
        std::lock_guard lock(self.m_mutex);
        // Kept as sent, still percent-encoded and without the question mark; a hit with no query
        // is recorded as an empty string.
        self.m_hits.push_back(query);
        if (!self.m_hitLog.empty()) {
            nlohmann::json params = nlohmann::json::object();
            for (const auto& [k, v] : req.params)
                params[k] = v;
            // Opened in append mode for each hit and closed at once, so a finished line can be
            // read while the server runs. A repeated parameter keeps one value in params, but all
            // of them in query.
            std::ofstream(self.m_hitLog, std::ios::app)
                << nlohmann::json{{"query", query}, {"params", params}}.dump() << '\n';
        }
        res.set_content("GIF89a", "image/gif");
    });

    server.Get("/store/apps/details", [](const Request& req, Response& res) {
        std::string id = req.get_param_value("id");
        std::string safe;
        // Other characters become question marks, so an id cannot put markup into the page: "a<b"
        // shows as "a?b". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char c : id)
            safe += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ? c : '?';
        res.set_content("<html><body><h1>Store page of " + safe + "</h1></body></html>",
                        "text/html");
    });
}

} // namespace devserver
