// Window services of the desktop: top-level windows and their child trees, class names,
// registered messages, messages with a time-out, window procedures and the page document
// behind a browser's document window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/variant.h"

namespace rt {

// Window handles cross the seam as unsigned 32-bit values; 0 is no window.
using WindowHandle = std::uint32_t;

// Messages that the system's code names.
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQueryEndSession = 0x0011;
inline constexpr std::uint32_t kWmEndSession = 0x0016;
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kEmLineScroll = 0x00B6;
inline constexpr std::uint32_t kSmtoAbortIfHung = 0x0002;

// A window procedure of the system's own.
using WindowProcedure =
    std::function<std::intptr_t(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;

// Stands for a window procedure in the chain: what setting a procedure gives back and what
// calling the previous procedure takes. 0 is none.
using ProcedureRef = std::uint32_t;

struct SendResult {
  bool ok = false;           // false: time-out, hung window or no window
  std::intptr_t result = 0;  // the answer; 0 when not ok
};

// The interface identifier of the HTML document that the browser's accessibility
// answer is turned into, {626FC520-A41E-11CF-A731-00A0C9082637}, as its 16 bytes.
inline constexpr std::uint8_t kIidHtmlDocument[16] = {0x20, 0xC5, 0x6F, 0x62, 0x1E, 0xA4, 0xCF, 0x11,
                                                      0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The first top-level window with the class and the title; an absent criterion matches
  // any window. 0 when none.
  virtual WindowHandle find_window(std::optional<std::string_view> class_name,
                                   std::optional<std::string_view> title) const = 0;
  // Every top-level window of the desktop, hidden or not, once each, in Z order.
  virtual std::vector<WindowHandle> top_level_windows() const = 0;
  // The class name, cut to limit bytes; "" for no window.
  virtual std::string class_name(WindowHandle window, int limit = 255) const = 0;
  // The next child of parent after the given one (0: the first), in Z order; 0 at the end.
  virtual WindowHandle next_child(WindowHandle parent, WindowHandle after) const = 0;
  virtual bool is_window(WindowHandle window) const = 0;

  // The same number for the same name (compared ignoring case) for the whole session.
  virtual std::uint32_t register_window_message(std::string_view name) = 0;
  virtual std::intptr_t send_message(WindowHandle window, std::uint32_t message,
                                     std::uintptr_t wparam, std::intptr_t lparam) = 0;
  virtual SendResult send_message_timeout(WindowHandle window, std::uint32_t message,
                                          std::uintptr_t wparam, std::intptr_t lparam,
                                          std::uint32_t flags, std::uint32_t timeout_ms) = 0;
  // The page document that a browser's answer to the registered "WM_HTML_GETOBJECT"
  // stands for, asked for with the interface identifier; empty on any failure.
  virtual Object object_from_lresult(std::intptr_t lresult, const std::uint8_t (&iid)[16]) = 0;

  // Puts the procedure in front of the window's chain and answers the one it replaces.
  virtual ProcedureRef set_window_procedure(WindowHandle window, WindowProcedure procedure) = 0;
  // Puts back a procedure that set_window_procedure answered earlier, as the first of the
  // chain (it takes the procedures set after it out of the chain).
  virtual bool restore_window_procedure(WindowHandle window, ProcedureRef procedure) = 0;
  virtual std::intptr_t call_window_procedure(ProcedureRef procedure, WindowHandle window,
                                              std::uint32_t message, std::uintptr_t wparam,
                                              std::intptr_t lparam) = 0;

  // Restores a minimised window.
  virtual bool open_icon(WindowHandle window) = 0;
  virtual WindowHandle set_parent(WindowHandle child, WindowHandle parent) = 0;
};

}  // namespace rt
