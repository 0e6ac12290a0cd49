#include "platform/win32/objects_win32.h"

#include <objbase.h>

#include <optional>
#include <string>

#include "platform/win32/com_ptr_win32.h"
#include "platform/win32/dispatch_object_win32.h"
#include "platform/win32/wide_text.h"
#include "runtime/text.h"

namespace w32 {
namespace {

// The script control registers itself under its library's name only; the short name is
// what the program asks for.
constexpr std::string_view kScriptControl = "ScriptControl";
constexpr std::string_view kScriptControlRegistered = "MSScriptControl.ScriptControl";

std::optional<CLSID> class_of(std::string_view prog_id) {
  const std::optional<std::wstring> wide = wide_from_cp936_strict(prog_id);
  if (!wide || wide->empty()) return std::nullopt;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(wide->c_str(), &clsid))) return std::nullopt;
  return clsid;
}

}  // namespace

rt::Object ObjectFactoryWin32::create(std::string_view prog_id) {
  std::optional<CLSID> clsid = class_of(prog_id);
  if (!clsid && rt::equals_ignore_case(prog_id, kScriptControl)) clsid = class_of(kScriptControlRegistered);
  if (!clsid) return {};
  ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(object.put())))) {
    return {};
  }
  return object_from_dispatch(std::move(object));
}

}  // namespace w32
