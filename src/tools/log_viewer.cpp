#include "tools/log_viewer.h"

#include <string>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "shell/app.h"

namespace tav {
namespace {

using forms::kLogViewerWindow;

std::string log_folder(const App& app) { return app.run_dir() + kLogFolder; }

// The path of the selected item, or nothing when no item is selected. The item's text
// is the bare name the file search gave, so the path stays inside the log folder.
std::string selected_log_path(const App& app) {
  const int index = app.gui.get(kLogViewerWindow, lv::kFileList, rt::Prop::Selection).to_int();
  if (index < 0) return {};
  return log_folder(app) + "\\" + app.gui.list_item(kLogViewerWindow, lv::kFileList, index);
}

void refill_list(App& app) {
  app.gui.list_clear(kLogViewerWindow, lv::kFileList);
  list_log_files(app);
}

}  // namespace

void init_log_viewer(App& app) { list_log_files(app); }

void list_log_files(App& app) {
  for (const rt::FileSystem::FindEntry& found : app.sv.files.find_files(log_folder(app), kLogPattern)) {
    // Only files are logs: a folder whose name happens to fit could be neither shown
    // nor deleted as one.
    if (found.is_folder) continue;
    const std::string& log_file_name = found.name;
    app.gui.list_add(kLogViewerWindow, lv::kFileList, log_file_name);
  }
}

void show_selected_log(App& app) {
  const std::string path = selected_log_path(app);
  std::string text = path.empty() ? std::string() : app.sv.files.read_all(path);
  // A text ends at its first zero byte; a saved block log holds none.
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  app.gui.set_text(kLogViewerWindow, lv::kTextBox, text);
}

void delete_selected_log(App& app) {
  rt::Gui& gui = app.gui;
  const std::string path = selected_log_path(app);
  // Without a selection nothing is deleted, and saying otherwise would mislead.
  if (path.empty()) {
    gui.message_box("请选择要删除的项目");
    return;
  }
  app.sv.files.delete_file(path);
  refill_list(app);
  gui.message_box("删除日记成功！", rt::kMbIconInformation);
}

void clear_all_logs(App& app) {
  const std::string folder = log_folder(app);
  app.sv.files.delete_folder(folder);
  app.sv.files.create_folder(folder);
  refill_list(app);
  app.gui.message_box("清空日记成功！", rt::kMbIconInformation);
}

void close_log_viewer(App& app) { app.gui.destroy_window(kLogViewerWindow); }

}  // namespace tav
