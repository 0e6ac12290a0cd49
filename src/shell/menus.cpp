#include "shell/menus.h"

#include "forms/forms.h"
#include "runtime/gui.h"
#include "runtime/url_escape.h"
#include "shell/app.h"
#include "shell/modules.h"
#include "shell/tray_icon.h"

namespace tav {
namespace {

using forms::kAboutWindow;
using forms::kMainWindow;
namespace mw = forms::mw;

// A companion program is not part of the system: a missing one is not reported.
void start_companion(App& app, std::string_view file_name) {
  app.sv.processes.start(app.run_dir() + "\\" + std::string(file_name));
}

enum class LinkHost { Maker, ProgramPages, Mail };

struct LinkTarget {
  std::string_view form;
  std::string_view control;
  LinkHost host;
  std::string_view path;
};

// The runtime's hyperlinks open the address they carry; the hosts are settings, so the
// addresses are put together here rather than in the form tables.
constexpr LinkTarget kLinkTargets[] = {
    {kMainWindow, "超级链接框3", LinkHost::Maker, "/"},
    {kMainWindow, "超级链接框4", LinkHost::Maker, "/tavrin/"},
    {kMainWindow, "超级链接框5", LinkHost::Maker, "/tavrin/10522.htm"},
    {kMainWindow, "超级链接框6", LinkHost::Maker, "/tavrin/13272.htm"},
    {kMainWindow, "超级链接框8", LinkHost::ProgramPages, "/notice/8.htm"},
    {kMainWindow, "超级链接框9", LinkHost::Maker, "/tavrin/11795.htm"},
    {kAboutWindow, forms::about::kMailLink, LinkHost::Mail, ""},
    {kAboutWindow, forms::about::kWebLink, LinkHost::Maker, "/"},
};

void open_link_target(App& app, const rt::EventArgs& e) {
  const std::string address = link_target(app.sv.settings, e.window, e.control);
  if (!address.empty()) app.sv.shell.open_address(address);
}

}  // namespace

void run_traffic_monitor(App& app) { start_companion(app, "divodo.exe"); }
void run_vulnerability_repair(App& app) { start_companion(app, "Tsafevul.exe"); }
void run_ie_repair(App& app) { start_companion(app, "ZeVuvuzo.exe"); }

std::string maker_home_page(const rt::Settings& settings) {
  return "http://" + settings.maker_web_host + "/";
}

void open_maker_home_page(App& app) { app.sv.shell.open_address(maker_home_page(app.sv.settings)); }

void open_about(App& app) { app.gui.load_window(forms::about_window(), true); }

void close_about(App& app) { app.gui.destroy_window(kAboutWindow); }

void fill_about_window(App& app) {
  rt::Gui& gui = app.gui;
  gui.set_text(kAboutWindow, forms::about::kMailLink, app.sv.settings.maker_support_mail);
  gui.set_text(kAboutWindow, forms::about::kWebLink, app.sv.settings.maker_web_host);
  gui.set(kAboutWindow, forms::about::kPicture, rt::Prop::Picture, rt::Variant(small_program_icon()));
}

void show_latest_data_tab(App& app) {
  app.gui.set(kMainWindow, mw::kMainTabs, rt::Prop::Tab, std::int32_t{kLatestDataTab});
}

void clear_search_placeholder(App& app) {
  if (app.gui.text(kMainWindow, mw::kSearchBox) == kSearchPlaceholder) {
    app.gui.set_text(kMainWindow, mw::kSearchBox, "");
  }
}

std::string maker_search_address(const rt::Settings& settings, std::string_view text) {
  return "http://" + settings.maker_web_host + "/search/?key=" + rt::percent_encode(text);
}

void search_maker_site(App& app) {
  const std::string text = app.gui.text(kMainWindow, mw::kSearchBox);
  app.sv.shell.open_address(maker_search_address(app.sv.settings, text));
}

std::string link_target(const rt::Settings& settings, std::string_view form,
                        std::string_view control) {
  for (const LinkTarget& t : kLinkTargets) {
    if (t.form != form || t.control != control) continue;
    switch (t.host) {
      case LinkHost::Maker:
        return "http://" + settings.maker_web_host + std::string(t.path);
      case LinkHost::ProgramPages:
        return "http://" + settings.program_page_host + std::string(t.path);
      case LinkHost::Mail:
        return "mailto:" + settings.maker_support_mail;
    }
  }
  return {};
}

void register_menu_handlers(App& app) {
  add_handler(app, "run_traffic_monitor", [&app] { run_traffic_monitor(app); });
  add_handler(app, "run_vulnerability_repair", [&app] { run_vulnerability_repair(app); });
  add_handler(app, "run_ie_repair", [&app] { run_ie_repair(app); });
  add_handler(app, "run_ie_repair_from_link", [&app] { run_ie_repair(app); });
  add_handler(app, "open_maker_home_page", [&app] { open_maker_home_page(app); });
  add_handler(app, "open_maker_home_page_from_tray", [&app] { open_maker_home_page(app); });
  add_handler(app, "open_about", [&app] { open_about(app); });
  add_handler(app, "open_about_from_tray", [&app] { open_about(app); });
  add_handler(app, "close_about", [&app] { close_about(app); });
  add_handler(app, "fill_about_window", [&app] { fill_about_window(app); });
  add_handler(app, "show_latest_data_tab", [&app] { show_latest_data_tab(app); });
  add_handler(app, "clear_search_placeholder", [&app] { clear_search_placeholder(app); });
  add_handler(app, "search_maker_site", [&app] { search_maker_site(app); });
  app.handlers.add("open_link_target", [&app](const rt::EventArgs& e) {
    open_link_target(app, e);
    return false;
  });
}

}  // namespace tav
