#include "update/online_update.h"

#include "forms/forms.h"
#include "runtime/gui.h"
#include "runtime/ini.h"
#include "runtime/zip_reader.h"
#include "shell/app.h"
#include "shell/status.h"

namespace tav {
namespace {

using forms::kMainWindow;
namespace mw = forms::mw;

constexpr std::uint8_t kPackageBlockKilobytes = 20;

std::string read_version(const App& app, std::string_view path) {
  return rt::ini_read(app.sv.files, app.sv.system_text, path, kVersionSection, kVersionKey);
}

}  // namespace

std::string update_package_url(const App& app) {
  // The package decides whether the updater runs and is what it installs, so it is only
  // taken from the maker's host proven by its certificate, never over plain http.
  return "https://" + app.sv.settings.download_host + "/zgengxin/up.dat.zip";
}

void refresh_update_package(App& app) {
  if (probe_network(app) != -1) download_update_package(app);
  app.gui.set_text(kMainWindow, mw::kLocalVersionLabel, read_version(app, app.run_dir() + "/up.dat"));
}

void download_update_package(App& app) {
  rt::FileSystem& files = app.sv.files;
  files.delete_folder(app.run_dir() + "\\update");
  files.create_folder(app.run_dir() + "\\update");
  files.create_folder(app.run_dir() + "\\update\\temp");
  run_package_download(app, update_package_url(app), app.run_dir() + "\\update\\temp\\up.dat.zip");
}

void run_package_download(App& app, std::string_view url, std::string_view target_path) {
  RangeDownloader& downloader = app.update.update_downloader;
  // Refused, harmlessly, from the second download of a run on: the downloader stays set up.
  downloader.initialize();
  downloader.set_target_file(target_path);
  downloader.set_source(url, "");
  downloader.set_block_size(kPackageBlockKilobytes);
  downloader.download();
}

void unpack_update_package(App& app, std::string_view package_path) {
  // A missing or damaged package unpacks nothing; the version then reads as empty.
  rt::unzip_to_folder(app.sv.files, app.sv.system_text, package_path, app.run_dir() + "\\update\\");
  app.update.server_version = read_version(app, app.run_dir() + "\\update\\up.dat");
  app.gui.set_text(kMainWindow, mw::kServerVersionLabel, app.update.server_version);
}

void unpack_update_package_at_startup(App& app, std::string_view package_path) {
  unpack_update_package(app, package_path);
  check_connection_at_startup(app);
}

void run_online_update(App& app) {
  rt::Gui& gui = app.gui;
  refresh_update_package(app);
  unpack_update_package(app, app.run_dir() + "\\update\\temp\\up.dat.zip");
  // An empty server version is an unknown one (the package did not come or did not
  // unpack), never a reason to replace the program.
  if (gui.text(kMainWindow, mw::kConnectionStateLabel) == kConnectionFailed || app.update.server_version.empty()) {
    gui.message_box(kNoServerMessage);
    return;
  }
  if (gui.text(kMainWindow, mw::kServerVersionLabel) == gui.text(kMainWindow, mw::kLocalVersionLabel)) {
    gui.message_box(kUpToDateMessage);
    return;
  }
  // By its full path in the program folder: a bare name would run whichever program of
  // that name the search path finds first, the current folder's included.
  // Without an updater that runs, ending the guard would only leave the child unguarded.
  if (!app.sv.processes.start(app.run_dir() + "\\" + kUpdaterFileName)) {
    gui.message_box(kNoServerMessage);
    return;
  }
  gui.destroy_window(kMainWindow);
}

void register_update_handlers(App& app) {
  add_handler(app, "run_online_update", [&app] { run_online_update(app); });
  add_handler(app, "run_update_from_tray", [&app] { run_online_update(app); });
  add_handler(app, "run_update_from_picture", [&app] { run_online_update(app); });
}

}  // namespace tav
