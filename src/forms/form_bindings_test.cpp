// Every event and menu binding of every form table names a handler that its program
// registers: a binding to a missing name would make the control do nothing, silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/headless/world.h"
#include "shell/app.h"
#include "watchdog/watchdog.h"

namespace {

using FormFunction = const rt::FormSpec& (*)();

// The guard's windows; WatchdogWindow belongs to the watchdog program and its registry.
constexpr FormFunction kGuardForms[] = {
    &forms::main_window,          &forms::config_window,         &forms::password_prompt_window,
    &forms::log_viewer_window,    &forms::about_window,          &forms::report_site_window,
    &forms::url_blacklist_window, &forms::game_block_window,     &forms::password_recovery_window,
    &forms::p2p_block_window,     &forms::desktop_search_window,
};

std::vector<std::string> unregistered(const rt::FormSpec& form,
                                      const rt::HandlerRegistry& handlers) {
  std::vector<std::string> missing;
  const auto check = [&](std::string_view where, std::string_view handler) {
    if (!handler.empty() && handlers.find(handler) == nullptr) {
      missing.push_back(std::string(form.key) + " " + std::string(where) + " -> " +
                        std::string(handler));
    }
  };
  for (const rt::EventBinding& e : form.events) check(e.control, e.handler);
  for (const rt::MenuItemSpec& m : form.menus) check(m.caption, m.handler);
  return missing;
}

TEST(FormBindings, EveryGuardBindingNamesARegisteredHandler) {
  hl::World world;
  const tav::App app(world.services);
  for (const FormFunction form : kGuardForms) {
    EXPECT_EQ(unregistered(form(), app.handlers), std::vector<std::string>{}) << form().key;
  }
}

TEST(FormBindings, EveryWatchdogBindingNamesARegisteredHandler) {
  hl::World world;
  const tav::WatchdogApp app(world.services);
  EXPECT_EQ(unregistered(forms::watchdog_window(), app.handlers), std::vector<std::string>{});
}

// MainWindow's timers drive all periodic work: each tick runs the handler of its name,
// and the spare timer and the two timers without code run none.
TEST(FormBindings, MainWindowTimersTickTheirHandlers) {
  const std::pair<std::string_view, std::string_view> kTicks[] = {
      {"时钟1", "scan_browser_pages"},   {"时钟2", "keep_watchdog_running"},
      {"时钟3", "end_management_state"}, {"时钟5", "tick_network_status"},
      {"时钟111", ""},                   {"时钟4", ""},
      {"时钟1111", ""},
  };
  for (const auto& [timer, handler] : kTicks) {
    std::string_view bound;
    for (const rt::EventBinding& e : forms::main_window().events) {
      if (e.control == timer && e.event == rt::Event::Tick) bound = e.handler;
    }
    EXPECT_EQ(bound, handler) << timer;
  }
}

}  // namespace
