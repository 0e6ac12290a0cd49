#include "platform/win32/procedure_chain_win32.h"

#include "platform/win32/window_handle_win32.h"

namespace w32 {
namespace {

// The one chain of the process: the thunk is a plain function and finds it here.
ProcedureChain* g_chain = nullptr;

WNDPROC current_procedure(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

}  // namespace

ProcedureChain::ProcedureChain() { g_chain = this; }

ProcedureChain::~ProcedureChain() {
  // Windows that still carry the thunk get back what it replaced, so that no message
  // reaches a procedure of the core after the core has gone.
  for (auto& [window, chain] : m_chains) {
    if (IsWindow(window) && current_procedure(window) == &thunk) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain.below));
    }
  }
  if (g_chain == this) g_chain = nullptr;
}

rt::ProcedureRef ProcedureChain::ref_for_window_procedure(WNDPROC procedure) {
  for (const auto& [ref, known] : m_foreign) {
    if (known == procedure) return ref;
  }
  const rt::ProcedureRef ref = ++m_last_ref;
  m_foreign[ref] = procedure;
  return ref;
}

rt::ProcedureRef ProcedureChain::set(HWND window, rt::WindowProcedure procedure) {
  if (!IsWindow(window) || !procedure) return 0;
  auto entry = std::make_shared<Entry>(Entry{++m_last_ref, std::move(procedure)});
  m_core[entry->ref] = entry;
  auto found = m_chains.find(window);
  if (found != m_chains.end() && current_procedure(window) == &thunk && !found->second.entries.empty()) {
    const rt::ProcedureRef replaced = found->second.entries.back()->ref;
    found->second.entries.push_back(std::move(entry));
    return replaced;
  }
  // The first core procedure of this window, or the first since something else took
  // the window's procedure: the thunk goes in front of whatever is there now.
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&thunk)));
  if (!previous) {
    m_core.erase(entry->ref);
    return 0;
  }
  Chain chain;
  chain.below = previous;
  chain.below_ref = ref_for_window_procedure(previous);
  chain.entries.push_back(std::move(entry));
  const rt::ProcedureRef replaced = chain.below_ref;
  m_chains[window] = std::move(chain);
  return replaced;
}

bool ProcedureChain::restore(HWND window, rt::ProcedureRef procedure) {
  if (!IsWindow(window)) return false;
  auto found = m_chains.find(window);
  if (found != m_chains.end()) {
    auto& entries = found->second.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]->ref != procedure) continue;
      // The procedures set after this one leave the chain. An entry that is running
      // right now stays alive until it returns: the thunk holds its own reference.
      entries.resize(i + 1);
      return true;
    }
  }
  const auto foreign = m_foreign.find(procedure);
  if (foreign == m_foreign.end()) return false;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foreign->second));
  if (found != m_chains.end()) m_chains.erase(found);
  return true;
}

LRESULT ProcedureChain::call(rt::ProcedureRef procedure, HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
  const auto core = m_core.find(procedure);
  if (core != m_core.end()) {
    if (const auto entry = core->second.lock()) {
      return entry->procedure(handle_of(window), message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
  const auto foreign = m_foreign.find(procedure);
  if (foreign == m_foreign.end()) return 0;
  return CallWindowProcW(foreign->second, window, message, wparam, lparam);
}

LRESULT ProcedureChain::dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = m_chains.find(window);
  if (found == m_chains.end()) return DefWindowProcW(window, message, wparam, lparam);
  WNDPROC below = found->second.below;
  LRESULT result;
  if (found->second.entries.empty()) {
    result = CallWindowProcW(below, window, message, wparam, lparam);
  } else {
    // A copy of the reference keeps the procedure alive while it runs, even when it takes
    // itself out of the chain.
    const std::shared_ptr<Entry> first = found->second.entries.back();
    result = first->procedure(handle_of(window), message, wparam, lparam);
  }
  if (message == WM_NCDESTROY) m_chains.erase(window);
  return result;
}

LRESULT CALLBACK ProcedureChain::thunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_chain) return DefWindowProcW(window, message, wparam, lparam);
  return g_chain->dispatch(window, message, wparam, lparam);
}

int ProcedureChain::depth_for_testing(HWND window) const {
  const auto found = m_chains.find(window);
  return found == m_chains.end() ? 0 : static_cast<int>(found->second.entries.size());
}

}  // namespace w32
