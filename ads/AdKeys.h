#pragma once

// Stored-setting keys of advertising. Players' stored data lives under these exact texts.
namespace AdKeys {
inline constexpr const char* adspur = "adspur"; ///< remove-ads flag, non-zero: removed
inline constexpr const char* Show_Ads = "Show_Ads";
inline constexpr const char* AdsEnabled = "AdsEnabled";
inline constexpr const char* LessAds = "LessAds";
inline constexpr const char* AdCounter = "AdCounter";
inline constexpr const char* Banner = "Banner";
inline constexpr const char* ToggleAO = "ToggleAO";
inline constexpr const char* AmazonAds = "AmazonAds";
} // namespace AdKeys
