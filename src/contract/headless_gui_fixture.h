// The GUI fixture of the headless GUI, whichever clock drives it: the virtual clock of the
// headless machine, or the real one of the native Linux machine. Only letting time pass
// differs, and that is the clock's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contract/machines.h"
#include "platform/headless/desktop_headless.h"
#include "platform/headless/gui_headless.h"

namespace contract {

// Types into the headless GUI what Windows would hand the program for a UTF-16 text: its
// code page 936 form, through the machine's own conversion, marked as not fitting when
// that form does not convert back to the same text.
bool type_wide_text_headless(hl::GuiHeadless& gui, std::string_view form, std::string_view control,
                             std::u16string_view text);
// The column headers that the headless GUI shows for a list view.
std::vector<ShownColumn> columns_of(const hl::GuiHeadless& gui, std::string_view form, std::string_view control);

template <typename Clock>
class HeadlessGuiFixture : public GuiFixture {
 public:
  rt::Gui& gui() override { return m_gui; }
  rt::Desktop& desktop() override { return m_desktop; }
  rt::WindowHandle add_foreign_window(std::string_view class_name, std::string_view title,
                                      rt::WindowHandle parent) override {
    // Below its siblings, as a window that another program creates joins them.
    return parent == 0 ? m_desktop.add_window(class_name, title) : m_desktop.add_window_last(class_name, title, parent);
  }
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

 protected:
  Clock m_clock;
  hl::DesktopHeadless m_desktop;
  hl::GuiHeadless m_gui{m_desktop, m_clock};
};

}  // namespace contract
