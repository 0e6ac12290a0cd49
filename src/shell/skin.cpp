#include "shell/skin.h"

#include "shell/app.h"

namespace tav {
namespace {

using Arg = rt::LibraryArgument;

}  // namespace

std::string skin_library_path(const App& app) { return app.run_dir() + "\\" + kSkinLibraryName; }

void ensure_skin_library(App& app) {
  const std::string path = skin_library_path(app);
  if (app.sv.files.exists(path)) return;
  // Nothing is reported when the write fails: the calls that follow find no library and
  // do nothing, and the windows keep the system's own look.
  if (!app.sv.files.write_file(path, skin_library_bytes())) return;
  app.sv.files.set_hidden(path, true);
}

void attach_builtin_skin(App& app, int skin_index) {
  ensure_skin_library(app);
  rt::Bytes skin;
  if (skin_index >= 1 && skin_index <= kStoredSkinCount) skin = rt::Bytes(stored_skins()[skin_index - 1]);
  const auto size = static_cast<std::int32_t>(skin.size());
  app.sv.libraries.call(skin_library_path(app), "SkinH_AttachRes",
                        {Arg::of_bytes(std::move(skin)), Arg::of_number(size), Arg::of_text(""),
                         Arg::of_number(0), Arg::of_number(0), Arg::of_number(0)});
}

void enable_skin_aero(App& app) {
  ensure_skin_library(app);
  app.sv.libraries.call(skin_library_path(app), "SkinH_SetAero", {Arg::of_number(1)});
}

}  // namespace tav
