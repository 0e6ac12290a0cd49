// The back ends that each contract program runs against. The quick program's tests need
// no time to pass and start no process; the real program (built with
// TAVRIN_CONTRACT_REAL) starts processes and lets real time pass.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "contract/machines.h"

namespace contract {

inline std::vector<Backend<RegistryFixture>> registry_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {};
#else
  return {headless_registry(), native_registry()};
#endif
}

inline std::vector<Backend<FilesFixture>> files_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {};
#else
  return {native_files()};
#endif
}

inline std::vector<Backend<ProcessesFixture>> processes_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {native_processes(TAVRIN_CONTRACT_SLEEPER)};
#else
  return {headless_processes()};
#endif
}

// The window services need no time to pass.
inline std::vector<Backend<GuiFixture>> window_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {};
#elif defined(_WIN32)
  return {headless_gui(), win32_gui()};
#else
  return {headless_gui()};
#endif
}

inline std::vector<Backend<GuiFixture>> timer_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {native_gui()};
#else
  return {headless_gui()};
#endif
}

// Linux loads no library at all, so only the headless fake and Windows' loader share a
// contract.
inline std::vector<Backend<LibrariesFixture>> libraries_backends() {
#if defined(TAVRIN_CONTRACT_REAL)
  return {};
#elif defined(_WIN32)
  return {headless_libraries(), win32_libraries()};
#else
  return {headless_libraries()};
#endif
}

// Names the parameterised tests after their back end.
struct BackendName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

}  // namespace contract
