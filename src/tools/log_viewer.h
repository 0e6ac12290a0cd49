// LogViewerWindow: reads, deletes and clears the block logs that the guarded exit saved
// as "data\<date-time>.txt" in the program folder. It lists whatever "*.txt" files the
// folder holds and never parses their names or contents.
#pragma once

namespace tav {

class App;

// Relative to the program folder.
inline constexpr char kLogFolder[] = "\\data";
inline constexpr char kLogPattern[] = "*.txt";

// LogViewerWindow's controls, by role.
namespace lv {
inline constexpr char kFileList[] = "列表框1";
inline constexpr char kTextBox[] = "编辑框1";
inline constexpr char kDeleteButton[] = "按钮1";
inline constexpr char kClearButton[] = "按钮2";
inline constexpr char kCloseButton[] = "按钮3";
}  // namespace lv

void init_log_viewer(App& app);
// Appends the names of the log files, in the order the file search gives them, to the
// list without clearing it first.
void list_log_files(App& app);
void show_selected_log(App& app);
void delete_selected_log(App& app);
void clear_all_logs(App& app);
void close_log_viewer(App& app);

}  // namespace tav
