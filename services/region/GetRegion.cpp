/*
 * Asks one service for the device's public address, asks a second for the country of that address,
 * and stores the verdict. Start and GetCountry only launch the SetCountry coroutine, which does
 * the work. The requests run strictly one after the other because the second URL contains the
 * first reply.
 */
#include "services/region/GetRegion.h"

#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/store/Store.h"
#include "services/ServiceHosts.h"
#include "services/region/IpApiData.h"

namespace {

// An address is at most 45 characters; anything much longer is not an echo reply.
constexpr size_t kEchoCap = 1024;

std::string trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    // Text of nothing but whitespace becomes empty, which looksLikeAddress then refuses for its
    // length.
    auto first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

} // namespace

void GetRegion::Start() {
    GetCountry();
}

void GetRegion::GetCountry() {
    startCoroutine(SetCountry());
}

bool GetRegion::looksLikeAddress(const std::string& text) {
    // Two characters is the length of "::", the shortest IPv6 text, and 45 is that of the longest,
    // with an IPv4 tail.
    if (text.size() < 2 || text.size() > 45)
        return false;
    bool colon = false, dot = false;
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        colon |= c == ':';
        dot |= c == '.';
        if (!hex && c != '.' && c != ':')
            return false;
    }
    return colon || dot;
}

engine::Routine GetRegion::SetCountry() {
    // Real time, so a paused game still looks its region up.
    co_await engine::WaitForSecondsRealtime(2.0);
    auto& http = engine::HttpClient::of(world());
    const auto& config = engine::Config::of(world());

    auto echo = http.get(ServiceHosts::addressEchoUrl(config), kEchoCap);
    co_await echo->done();
    if (!echo->ok()) {
        log().warning("Region: address echo failed (" + echo->error() + "); IsRussia kept");
        co_return;
    }
    std::string address = trim(echo->body());
    if (!looksLikeAddress(address)) {
        log().warning("Region: the address echo answered no address; IsRussia kept");
        co_return;
    }

    auto geo = http.get(ServiceHosts::geolocationUrl(config) + "/" +
                        engine::url::escapePathSegment(address) + "/json/");
    co_await geo->done();
    // The body is parsed whatever the status was. A failed request without a body therefore ends
    // at the next check and keeps the stored value.
    auto data = IpApiData::CreateFromJSON(geo->body());
    if (!data) {
        log().warning("Region: the geolocation reply is not a JSON object; IsRussia kept");
        co_return;
    }
    // An error or rate-limit object, even under an error status, counts as not Russia.
    if (!data->country_name)
        log().warning("Region: the geolocation reply has no country; IsRussia = 0");
    // The presence test comes first so that an absent country is not dereferenced. The comparison
    // is exact, including case.
    const bool russia = data->country_name && *data->country_name == "Russia";
    engine::Store::of(world()).setInt("IsRussia", russia ? 1 : 0);
}
