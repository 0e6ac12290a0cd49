// A guard started on a headless machine, for the tests of the shell and the tools: the
// application object, MainWindow loaded with its real start-up sequence, and helpers to
// answer the password prompt.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "platform/headless/world.h"
#include "shell/app.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"
#include "tools/operation_password.h"

namespace tav::testing {

// Few iterations keep the tests fast; the stored count is part of the hash either way.
inline constexpr std::uint32_t kTestIterations = 1000;
inline constexpr char kPassword[] = "家长Secret1";

class GuardWorld {
 public:
  GuardWorld() { w.services.settings.password_iterations = kTestIterations; }

  // Stores the operation password in hashed form, as a save would.
  void configure(std::string_view password = kPassword) {
    const auto hash = make_password_hash(*w.crypto, password, kTestIterations);
    w.registry.write(kPasswordKey, kPasswordValue, hash.value_or(""));
  }

  // Builds the application and loads MainWindow, whose "created" event runs the start-up
  // sequence, as start_main_program does before its message loop.
  // With a crypto or a file system given, the guard runs on it in place of the machine's.
  void start(rt::Crypto* crypto = nullptr, rt::FileSystem* files = nullptr) {
    rt::Services* services = &w.services;
    if (crypto != nullptr || files != nullptr) {
      m_services.reset(new rt::Services{w.gui, w.desktop, files ? *files : *w.files, w.registry,
                                        w.processes, w.shell, w.network, w.clock,
                                        crypto ? *crypto : *w.crypto, w.tray, w.objects,
                                        *w.system_text, w.libraries, w.services.settings});
      services = m_services.get();
    }
    start_on(*services);
  }
  // Starts the guard on services of the test's own (which may wrap the world's).
  void start_on(rt::Services& services) {
    app = std::make_unique<App>(services);
    register_taskbar_created_message(*app);
    w.gui.load_window(forms::main_window(), false);
  }

  rt::WindowHandle main_window() const { return w.gui.window_handle(forms::kMainWindow); }

  // A message that reached a procedure of the test.
  struct Seen {
    rt::WindowHandle window;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
    bool operator==(const Seen&) const = default;
  };
  // A procedure of the test that records every message reaching it and hands it on to
  // next, answering next's answer plus added. The core keeps the procedure it passes
  // messages on to as a reference: put in place of next, the answer makes the test's
  // procedure stand between the core's procedure and the one behind it.
  rt::ProcedureRef recorder_before(rt::ProcedureRef next, std::vector<Seen>& seen, std::intptr_t added = 0) {
    rt::Desktop& desktop = w.desktop;
    const rt::WindowHandle holder = w.desktop.add_window("TestProcedures", "");
    w.desktop.set_window_procedure(holder, [&desktop, next, &seen, added](rt::WindowHandle h, std::uint32_t m,
                                                                          std::uintptr_t wp, std::intptr_t lp) {
      seen.push_back(Seen{h, m, wp, lp});
      return added + desktop.call_window_procedure(next, h, m, wp, lp);
    });
    return w.desktop.set_window_procedure(
        holder, [](rt::WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }

  // Answers every password prompt with the text and the button named ("按钮1" OK,
  // "按钮2" cancel); other modal windows are left to close.
  void answer_prompts(std::string typed, std::string_view button = "按钮1") {
    w.gui.on_modal([this, typed, button = std::string(button)](std::string_view form) {
      if (form != forms::kPasswordPromptWindow) return;
      w.gui.type_text(form, "编辑框1", typed);
      w.gui.click(form, button);
    });
  }

  std::string text(std::string_view form, std::string_view control) const {
    return w.gui.text(form, control);
  }
  std::string block_log() const { return text(forms::kMainWindow, forms::mw::kBlockLogBox); }

  // Message boxes shown since the mark was taken.
  std::size_t mark() const { return w.gui.message_boxes().size(); }
  std::vector<std::string> messages_since(std::size_t mark) const {
    std::vector<std::string> out;
    const auto& boxes = w.gui.message_boxes();
    for (std::size_t i = mark; i < boxes.size(); ++i) out.push_back(boxes[i].text);
    return out;
  }

  hl::World w;
  // Declared before the application, which refers to it, so that it outlives it.
  std::unique_ptr<rt::Services> m_services;
  std::unique_ptr<App> app;
};

}  // namespace tav::testing
