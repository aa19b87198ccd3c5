/*
 * Answers simulated ad loads: nextLoad takes the unit's next scripted outcome if one is left, and
 * otherwise decides by fill rate. Rate and latency come from plan, which prefers a unit's own
 * settings to the default. All units share one random generator, so the order of loads affects the
 * results.
 */
#include "sdk/ads/SimulatedNetwork.h"

#include <algorithm>

namespace sdk::ads {

namespace {
double clampRate(double r) {
    return std::clamp(r, 0.0, 1.0);
}
double clampLatency(double s) {
    return std::max(0.0, s);
}
} // namespace

SimulatedNetwork::SimulatedNetwork(double fillRate, double latency, uint64_t seed)
    : m_default{clampRate(fillRate), clampLatency(latency)}, m_random(seed) {}

void SimulatedNetwork::setDefault(double fillRate, double latency) {
    m_default = {clampRate(fillRate), clampLatency(latency)};
}

void SimulatedNetwork::setUnit(const std::string& unit, double fillRate, double latency) {
    m_units[unit] = {clampRate(fillRate), clampLatency(latency)};
}

// Replaces whatever is left of the unit's earlier script; an empty list puts the unit back on its
// fill rate.
void SimulatedNetwork::script(const std::string& unit, std::deque<bool> fills) {
    m_scripts[unit] = std::move(fills);
}

const SimulatedNetwork::Plan& SimulatedNetwork::plan(const std::string& unit) const {
    auto it = m_units.find(unit);
    return it == m_units.end() ? m_default : it->second;
}

double SimulatedNetwork::latency(const std::string& unit) const {
    return plan(unit).latency;
}

SimulatedNetwork::Outcome SimulatedNetwork::nextLoad(const std::string& unit) {
    const Plan& p = plan(unit);
    if (unit.empty())
        return {false, p.latency, kInvalidAdUnit, "Ad unit identifier is empty"};
    bool filled;
    if (auto it = m_scripts.find(unit); it != m_scripts.end() && !it->second.empty()) {
        filled = it->second.front();
        it->second.pop_front();
    } else if (p.fillRate >= 1) {
        filled = true;
    } else if (p.fillRate <= 0) {
        filled = false;
    } else {
        // The draw lies in [0, 1): at rate 0.25, 0.1 fills and 0.25 does not. Rates 0 and 1 are
        // settled above without advancing the generator.
        filled = std::uniform_real_distribution<double>(0, 1)(m_random) < p.fillRate;
    }
    if (filled)
        return {true, p.latency, 0, {}};
    return {false, p.latency, kNoFill, "No fill"};
}

} // namespace sdk::ads
