// The core's window procedures on real windows. Windows knows one procedure per window;
// the core's are plain std::functions. One thunk stands for all of them: it is installed
// with SetWindowLongPtrW(GWLP_WNDPROC), and for each window it looks up the first of the
// core's procedures in the chain kept here. What the core's procedures replaced, the
// window's own procedure (or another program's subclass), is called with CallWindowProcW.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/win32/window_handle_win32.h"
#include "runtime/window.h"

namespace w32 {

class ProcedureChain {
 public:
  ProcedureChain();
  ~ProcedureChain();
  ProcedureChain(const ProcedureChain&) = delete;
  ProcedureChain& operator=(const ProcedureChain&) = delete;

  rt::ProcedureRef set(HWND window, rt::WindowProcedure procedure);
  bool restore(HWND window, rt::ProcedureRef procedure);
  LRESULT call(rt::ProcedureRef procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // How many of the core's procedures the window's chain holds (0 for none).
  int depth_for_testing(HWND window) const;

 private:
  struct Entry {
    rt::ProcedureRef ref;
    rt::WindowProcedure procedure;
  };
  struct Chain {
    WNDPROC below = nullptr;                     // what the first core procedure replaced
    rt::ProcedureRef below_ref = 0;
    std::vector<std::shared_ptr<Entry>> entries;  // the first procedure of the chain last
  };

  static LRESULT CALLBACK thunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  rt::ProcedureRef ref_for_window_procedure(WNDPROC procedure);

  std::map<HWND, Chain> m_chains;
  // Every reference answered so far: a core procedure, or a procedure of Windows.
  std::map<rt::ProcedureRef, std::weak_ptr<Entry>> m_core;
  std::map<rt::ProcedureRef, WNDPROC> m_foreign;
  rt::ProcedureRef m_last_ref = 0;
};

}  // namespace w32
