// The headless back end's fixtures: its registry in memory, its process table, and its
// GUI and desktop on the virtual clock.
#include "contract/machines.h"
#include "platform/headless/desktop_headless.h"
#include "platform/headless/gui_headless.h"
#include "platform/headless/scheduler.h"
#include "platform/headless/services_headless.h"
#include "runtime/native.h"
#include "runtime/system_text.h"

namespace contract {
namespace {

class HeadlessRegistry : public RegistryFixture {
 public:
  rt::Registry& registry() override { return m_registry; }
  const std::string& root() const override { return m_root; }
  bool damage_store() override {
    m_registry.set_unreadable(true);
    return true;
  }

 private:
  hl::RegistryHeadless m_registry;
  std::string m_root = "Software\\TavrinContract";
};

class HeadlessProcesses : public ProcessesFixture {
 public:
  rt::Processes& processes() override { return m_processes; }
  const std::string& program() const override { return m_program; }
  int tries() const override { return 1; }
  void pause() override {}

 private:
  hl::ProcessesHeadless m_processes;
  std::string m_program = "C:\\Program Files\\Tavrin Contract\\contract-sleeper.exe";
};

class HeadlessGui : public GuiFixture {
 public:
  rt::Gui& gui() override { return m_gui; }
  rt::Desktop& desktop() override { return m_desktop; }
  rt::WindowHandle add_foreign_window(std::string_view class_name, std::string_view title,
                                      rt::WindowHandle parent) override {
    // Below its siblings, as a window that another program creates joins them.
    return parent == 0 ? m_desktop.add_window(class_name, title) : m_desktop.add_window_last(class_name, title, parent);
  }
  void run_for(std::uint32_t ms) override { m_clock.advance(ms); }
  bool type_wide_text(std::string_view form, std::string_view control, std::u16string_view text) override {
    return type_wide_text_headless(m_gui, form, control, text);
  }
  bool in_sight(std::string_view form, std::string_view control) override { return m_gui.in_sight(form, control); }
  bool slider_vertical(std::string_view form, std::string_view control) override {
    return m_gui.slider_vertical(form, control);
  }
  std::vector<ShownColumn> list_view_columns(std::string_view form, std::string_view control) override {
    return columns_of(m_gui, form, control);
  }
  int screen_height() override { return m_gui.screen_height(); }

 private:
  hl::VirtualClock m_clock;
  hl::DesktopHeadless m_desktop;
  hl::GuiHeadless m_gui{m_desktop, m_clock};
};

}  // namespace

bool type_wide_text_headless(hl::GuiHeadless& gui, std::string_view form, std::string_view control,
                             std::u16string_view text) {
  if (text.empty()) return gui.type_text(form, control, "");
  const auto convert = rt::make_native_system_text();
  std::string narrow(static_cast<std::size_t>(convert->wide_to_multi_byte(rt::kCodePageGbk, 0, text, {})), '\0');
  if (narrow.empty() || convert->wide_to_multi_byte(rt::kCodePageGbk, 0, text, narrow) == 0) return false;
  std::u16string back(static_cast<std::size_t>(convert->multi_byte_to_wide(rt::kCodePageGbk, 0, narrow, {})), u'\0');
  if (!back.empty()) convert->multi_byte_to_wide(rt::kCodePageGbk, 0, narrow, back);
  return back == text ? gui.type_text(form, control, narrow)
                      : gui.type_text_beyond_code_page(form, control, narrow);
}

std::vector<ShownColumn> columns_of(const hl::GuiHeadless& gui, std::string_view form, std::string_view control) {
  std::vector<ShownColumn> shown;
  for (const rt::ListColumn& c : gui.list_view_columns(form, control)) shown.push_back({std::string(c.title), c.width});
  return shown;
}

Backend<RegistryFixture> headless_registry() {
  return {"headless", [] { return std::make_unique<HeadlessRegistry>(); }};
}

Backend<ProcessesFixture> headless_processes() {
  return {"headless", [] { return std::make_unique<HeadlessProcesses>(); }};
}

Backend<GuiFixture> headless_gui() {
  return {"headless", [] { return std::make_unique<HeadlessGui>(); }};
}

}  // namespace contract
