#pragma once

// Which in-house banner the ad facade shows as its banner. The numbers are stored values.
enum class BannerType { TopBanner = 0, SmartBanner = 1, None = 2 };
