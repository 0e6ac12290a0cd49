// The monitoring switch and the keyword list.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

class App;

inline constexpr char kMonitorOn[] = "开启状态";
inline constexpr char kMonitorOff[] = "关闭状态";
inline constexpr std::int32_t kMonitorOnColour = 0x8000;
inline constexpr std::int32_t kMonitorOffColour = 255;
// The scan period when the stored strength gives none: the strength that the settings
// window recommends.
inline constexpr std::int32_t kDefaultScanPeriodMs = 2500;

// Switches monitoring on from the off state, without a password; switches it off only
// while management is unlocked; while locked, asks for the password instead (which only
// unlocks).
void toggle_monitoring(App& app);
void toggle_monitoring_from_link(App& app);
// Fills keyword_box from the keyword database and the URL blacklist, and gives the page
// scan its period from the stored filtering strength.
void load_keyword_list(App& app);

}  // namespace tav
