#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>

namespace sdk::ads {

/// Decides how the simulated network answers a load: whether it fills and after how many
/// seconds of real time. Per ad unit, with a default for units not named; tests script
/// exact outcomes, which are used up before the fill rate is consulted.
class SimulatedNetwork final {
public:
    struct Outcome {
        bool filled = false;
        double latency = 0;
        int errorCode = 0;
        std::string errorMessage;
    };

    static constexpr int kNoFill = 204;
    static constexpr int kInvalidAdUnit = -5201;

    explicit SimulatedNetwork(double fillRate = 1, double latency = 1, uint64_t seed = 1);

    /// Fill rate (0 to 1, clamped) and latency (seconds, not below 0) for units not set.
    void setDefault(double fillRate, double latency);
    void setUnit(const std::string& unit, double fillRate, double latency);
    /// The next loads of `unit` fill (true) or not (false), in this order.
    void script(const std::string& unit, std::deque<bool> fills);
    double latency(const std::string& unit) const;

    /// An empty ad unit always fails.
    Outcome nextLoad(const std::string& unit);

private:
    struct Plan {
        double fillRate = 1;
        double latency = 1;
    };
    const Plan& plan(const std::string& unit) const;

    Plan m_default;
    std::map<std::string, Plan> m_units;
    std::map<std::string, std::deque<bool>> m_scripts;
    std::mt19937_64 m_random;
};

} // namespace sdk::ads
