// The status panel of MainWindow: whether the network can be reached, whether the update
// server announced another data version, and the desktop search widget that is shown
// whenever the network is reachable.
#pragma once

namespace tav {

class App;

inline constexpr int kProbeWaitMs = 8000;
inline constexpr char kConnectionFailed[] = "网络连接失败";
inline constexpr char kConnectionOk[] = "网络连接正常";
inline constexpr char kUpToDate[] = "已是最新版本";
inline constexpr char kNewVersionFound[] = "发现新版本！";
inline constexpr char kServerUnreachable[] = "网络连接失败.....";
inline constexpr int kColourRed = 255;
inline constexpr int kColourGreen = 0x8000;
inline constexpr int kColourGrey = 0x808080;
// The widget's left edge lies this many pixels left of the screen's right edge.
inline constexpr int kSearchWidgetOffset = 260;
inline constexpr int kSearchWidgetTranslucency = 130;

// The probe of the public web host: the round trip in ms, -1 when unreachable.
int probe_network(App& app);
// The start-up check, after the update package was unpacked: labels, pictures, log lines
// and the version comparison.
void check_connection_at_startup(App& app);
// The periodic check: labels and pictures, the package fetched again when the network
// comes back, the update status reset after an offline start.
void refresh_network_status(App& app);
void tick_network_status(App& app);
// DesktopSearchWindow's "created" event: onto the desktop, at its top right.
void place_search_widget(App& app);

}  // namespace tav
