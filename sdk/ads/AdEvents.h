#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

/// What the network says about a loaded or shown ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName = "Simulated";
    std::string placement;
    double revenue = 0;
};

/// Why a load or a display failed.
struct ErrorInfo {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

/// Passed with the initialised event.
struct SdkConfiguration {
    std::string countryCode;
};

/// A list of listeners, called in the order they were added. Each addition is also
/// written to the SDK's registration record, so the order can be checked.
template <class... A> class Event {
public:
    Event(std::string name, std::vector<std::string>& record)
        : m_name(std::move(name)), m_record(record) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Event& operator+=(std::function<void(const A&...)> listener) {
        m_listeners.push_back(std::move(listener));
        m_record.push_back(m_name);
        return *this;
    }
    size_t size() const { return m_listeners.size(); }
    const std::string& name() const { return m_name; }

    /// Calls every listener; `guard` runs each one so that a throwing listener does not
    /// keep the others from hearing the event.
    template <class Guard> void raise(Guard&& guard, const A&... args) const {
        auto listeners = m_listeners;
        for (auto& l : listeners)
            guard(m_name, [&] { l(args...); });
    }

private:
    std::string m_name;
    std::vector<std::string>& m_record;
    std::vector<std::function<void(const A&...)>> m_listeners;
};

/// The events of one ad format. Formats raise only those that apply to them.
struct FormatEvents {
    FormatEvents(const std::string& format, std::vector<std::string>& record)
        : onAdLoaded(format + ".loaded", record), onAdLoadFailed(format + ".loadFailed", record),
          onAdDisplayed(format + ".displayed", record),
          onAdDisplayFailed(format + ".displayFailed", record),
          onAdClicked(format + ".clicked", record), onAdHidden(format + ".hidden", record),
          onAdRevenuePaid(format + ".revenuePaid", record),
          onAdReceivedReward(format + ".receivedReward", record),
          onAdExpanded(format + ".expanded", record), onAdCollapsed(format + ".collapsed", record) {
    }

    Event<std::string, AdInfo> onAdLoaded;
    Event<std::string, ErrorInfo> onAdLoadFailed;
    Event<std::string, AdInfo> onAdDisplayed;
    Event<std::string, ErrorInfo, AdInfo> onAdDisplayFailed;
    Event<std::string, AdInfo> onAdClicked;
    Event<std::string, AdInfo> onAdHidden;
    Event<std::string, AdInfo> onAdRevenuePaid;
    Event<std::string, Reward, AdInfo> onAdReceivedReward;
    Event<std::string, AdInfo> onAdExpanded;
    Event<std::string, AdInfo> onAdCollapsed;
};

} // namespace sdk::ads
