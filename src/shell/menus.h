// The handlers of MainWindow's menus and of the tray menu that need no password: the
// companion programs, the maker's pages, the site search and AboutWindow. None of them
// keeps state.
#pragma once

#include <string>
#include <string_view>

#include "runtime/services.h"

namespace tav {

class App;

inline constexpr char kSearchPlaceholder[] = "输入要搜索的内容..";
inline constexpr int kLatestDataTab = 3;

// The companion programs, started from the program folder.
void run_traffic_monitor(App& app);
void run_vulnerability_repair(App& app);
void run_ie_repair(App& app);

// The maker's home page, "http://" + the maker's web host + "/".
std::string maker_home_page(const rt::Settings& settings);
void open_maker_home_page(App& app);

void open_about(App& app);
void close_about(App& app);
// Shows the maker's addresses of the settings in AboutWindow's links, and the program's
// picture.
void fill_about_window(App& app);

void show_latest_data_tab(App& app);

void clear_search_placeholder(App& app);
// The search address of the maker's site for the text, percent-encoded byte by byte.
std::string maker_search_address(const rt::Settings& settings, std::string_view text);
void search_maker_site(App& app);

// The address a link of a window opens when pressed; "" for a link without one.
std::string link_target(const rt::Settings& settings, std::string_view form,
                        std::string_view control);

}  // namespace tav
