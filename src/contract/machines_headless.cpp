// The headless back end's fixtures: its registry in memory, its process table, and its
// GUI and desktop on the virtual clock.
#include "contract/headless_gui_fixture.h"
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

class HeadlessGui : public HeadlessGuiFixture<hl::VirtualClock> {
 public:
  void run_for(std::uint32_t ms) override { m_clock.advance(ms); }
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
