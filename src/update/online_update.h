// The online update: the update package fetched from the maker's download host, unpacked
// beside the program, the local and the server's data versions shown in MainWindow, and
// the updater started when the user asks for an update and the versions differ.
#pragma once

#include <string>
#include <string_view>

#include "runtime/services.h"
#include "update/range_downloader.h"

namespace tav {

class App;

struct UpdateState {
  explicit UpdateState(rt::Services& services)
      : update_downloader(services.objects, services.files, services.clock) {}

  // The data version that the last unpacked package announced.
  std::string server_version;
  RangeDownloader update_downloader;
};

inline constexpr char kVersionSection[] = "版本";
inline constexpr char kVersionKey[] = "版本号";
inline constexpr char kUpdaterFileName[] = "tavupdate.exe";
inline constexpr char kNoServerMessage[] = "连接到服务器失败，请检查网络连接。";
inline constexpr char kUpToDateMessage[] = "当前版本为最新版，不需要更新。";

// Where the package is fetched from: over https from the download host.
std::string update_package_url(const App& app);

// Probes the network and, when it is reachable, downloads the package afresh; then shows
// the local data version.
void refresh_update_package(App& app);
// Empties the update folder and downloads the package into it from byte 0.
void download_update_package(App& app);
// One download on the program's downloader; its outcome is not reported.
void run_package_download(App& app, std::string_view url, std::string_view target_path);
// Unpacks the package into the update folder and shows the version it announces.
void unpack_update_package(App& app, std::string_view package_path);
// The start-up's unpack, followed by the start-up connectivity check.
void unpack_update_package_at_startup(App& app, std::string_view package_path);
// The user's online update: refuses while offline, while the server's version is unknown
// or when the versions agree, else starts the updater and destroys MainWindow, which ends
// the program. An updater that cannot be started is reported and the program keeps running.
void run_online_update(App& app);

void register_update_handlers(App& app);

}  // namespace tav
