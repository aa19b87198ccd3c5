#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

#include <string>

// Looks up, once per start, whether the device's public address lies in Russia and
// stores the answer as "IsRussia" (1 or 0).
class GetRegion final : public engine::Component {
public:
    using Component::Component;

    void Start() override;
    /// Starts one lookup (also meant for a UI button).
    void GetCountry();
    /// The lookup: 2 s of real time, the address echo, then the geolocation query. A failure
    /// leaves the stored value as it was.
    engine::Routine SetCountry();

    /// An IPv4 or IPv6 address in text form (what the echo must answer).
    static bool looksLikeAddress(const std::string& text);
};
