// A headless machine with the guard's MainWindow loaded, for the tests of the monitor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "forms/forms.h"
#include "platform/headless/world.h"
#include "runtime/record_database.h"
#include "shell/app.h"

namespace tav {

// One machine per case, so that a table of cases can make a fresh one for each row.
class MainWindowMachine {
 public:
  // No operation password is stored, so the start-up takes the first-run road and loads
  // nothing itself; each test sets up and calls what it needs.
  // Whatever the start-up logged is cleared, so that a test sees only its own lines.
  MainWindowMachine() : app(world.services) {
    world.gui.load_window(forms::main_window(), false);
    set_text(forms::mw::kBlockLogBox, "");
  }

  std::string text(std::string_view control) const {
    return world.gui.text(forms::kMainWindow, control);
  }
  void set_text(std::string_view control, std::string_view t) {
    world.gui.set_text(forms::kMainWindow, control, t);
  }
  rt::Variant property(std::string_view control, rt::Prop p) const {
    return world.gui.get(forms::kMainWindow, control, p);
  }
  int scan_period() const { return property(forms::mw::kPageScanTimer, rt::Prop::TimerPeriod).to_int(); }

  void put_database(std::string_view keywords, std::string_view password = "wqpv80247") {
    const auto bytes = rt::RecordDatabase::build(*world.crypto, password, {{std::string(keywords)}}, 1000);
    EXPECT_TRUE(bytes.has_value());
    if (bytes) world.put_file("IE78.edb", *bytes);
  }
  void put_blacklist(std::string_view bytes) { world.put_file("MRTVB0412.edt", bytes); }
  void put_strength(std::string_view qd) {
    world.put_file("element\\stkfl.tvr", "[hk]\r\nqd=" + std::string(qd) + "\r\n");
  }

  hl::World world;
  App app;
};

class MonitorFixture : public ::testing::Test, public MainWindowMachine {};

}  // namespace tav
