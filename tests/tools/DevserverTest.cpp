/*
 * Checks the local service double from a client's side: its generated pictures decode, its
 * endpoints answer, and each fault it is told to play shows up as the matching client result. The
 * endpoint test runs against one server in a fixed order, since the faults, the recorded hits and
 * the request count all build up on it.
 */
#include "tools/devserver/DevServer.h"
#include "engine/core/Log.h"
#include "engine/image/ImageDecoder.h"
#include "engine/json/Json.h"
#include "tools/devserver/Png.h"

#include <gtest/gtest.h>
#include <httplib.h>

using devserver::Fault;

TEST(Devserver, GeneratedPicturesDecode) {
    engine::Log log;
    log.setEcho(false);
    std::string png = devserver::makePng(70, 40, 7);
    auto sprite = engine::decodeImage(
        std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()), log, "test");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width, 70);
    EXPECT_EQ(sprite->height, 40);
    EXPECT_EQ(sprite->pixel(0, 0)[3], 255);
}

TEST(Devserver, ServesEveryEndpointAndMisbehavesOnRequest) {
    auto server = devserver::startDevServer();
    httplib::Client client(server->baseUrl());
    client.set_read_timeout(2, 0);

    auto descriptor = client.Get("/crosspromo/descriptor.json");
    ASSERT_TRUE(descriptor);
    auto parsed = engine::json::parse(descriptor->body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed.value)["AppsList-Android"].size(), 3u);
    EXPECT_EQ(client.Get("/ip")->body, "203.0.113.7\n");
    server->setCountry("Russia");
    EXPECT_EQ(nlohmann::json::parse(client.Get("/geo/1.2.3.4/json/")->body)["country_name"],
              "Russia");
    client.Get("/collect?v=1&t=appview&cd=A");
    // A hit is recorded as the bare query string, without the path.
    EXPECT_EQ(server->hits(), std::vector<std::string>{"v=1&t=appview&cd=A"});

    server->fail("/ip", Fault::ErrorStatus, 429);
    EXPECT_EQ(client.Get("/ip")->status, 429);
    server->fail("/ip", Fault::Empty);
    EXPECT_EQ(client.Get("/ip")->body, "");
    server->fail("/ip", Fault::Truncated);
    EXPECT_FALSE(client.Get("/ip"));
    server->fail("/ip", Fault::Hang);
    // The hanging reply ends only by the client's timeout, so it is cut from 2 seconds to 0.2 to
    // keep the test short.
    client.set_read_timeout(0, 200000);
    EXPECT_FALSE(client.Get("/ip"));
    server->fail("/ip", Fault::None);
    // Faulty replies count too: one plain request, then the status, empty, truncated and hanging
    // ones make five.
    EXPECT_EQ(server->requests("/ip"), 5);

    httplib::Client refused(server->refusedUrl());
    refused.set_connection_timeout(1, 0);
    EXPECT_FALSE(refused.Get("/"));
}
