#include "tools/url_blacklist.h"

#include "forms/forms.h"
#include "monitor/keyword_list.h"
#include "runtime/gui.h"
#include "shell/app.h"

namespace tav {
namespace {

using forms::kUrlBlacklistWindow;

// The entries that the window shows, index 0 upwards.
std::vector<std::string> listed_entries(const App& app) {
  std::vector<std::string> entries;
  const int count = app.gui.list_count(kUrlBlacklistWindow, ubl::kEntryList);
  for (int i = 0; i < count; ++i) {
    entries.push_back(app.gui.list_item(kUrlBlacklistWindow, ubl::kEntryList, i));
  }
  return entries;
}

bool is_listed(const App& app, std::string_view entry) {
  for (const std::string& listed : listed_entries(app)) {
    if (listed == entry) return true;
  }
  return false;
}

int selected_index(const App& app) {
  return app.gui.get(kUrlBlacklistWindow, ubl::kEntryList, rt::Prop::Selection).to_int();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// True for an empty text too.
bool is_only_blank(std::string_view text) {
  for (const char c : text) {
    if (!is_blank(c)) return false;
  }
  return true;
}

std::string without_line_breaks_around(std::string_view text) {
  const std::size_t first = text.find_first_not_of("\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of("\r\n") - first + 1));
}

// Tells the parent why a change was not made; answers whether it was.
bool report_change(App& app, BlacklistChange change) {
  if (change == BlacklistChange::Unreadable) app.gui.message_box(kBlacklistUnreadable);
  if (change == BlacklistChange::NotWritten) app.gui.message_box(kBlacklistNotWritten);
  return change == BlacklistChange::Done;
}

}  // namespace

std::string blacklist_file_path(std::string_view run_dir) {
  return std::string(run_dir) + kBlacklistFile;
}

std::vector<std::string> blacklist_entries(std::string_view bytes) {
  std::vector<std::string> entries;
  for (std::string& piece : rt::split_text(bytes, kBlacklistSeparator)) {
    if (!piece.empty() && is_only_blank(piece)) continue;
    entries.push_back(without_line_breaks_around(piece));
  }
  return entries;
}

std::vector<std::string> read_blacklist_file(const rt::FileSystem& files, std::string_view run_dir) {
  return blacklist_entries(files.read_all(blacklist_file_path(run_dir)));
}

BlacklistChange write_blacklist_file(rt::FileSystem& files, std::string_view run_dir,
                                     const std::vector<std::string>& entries) {
  const std::string path = blacklist_file_path(run_dir);
  if (files.read_file(path).status == rt::FileSystem::ReadStatus::Error) return BlacklistChange::Unreadable;
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry + kBlacklistSeparator;
  return files.write_file(path, bytes) ? BlacklistChange::Done : BlacklistChange::NotWritten;
}

BlacklistChange append_blacklist_entry(rt::FileSystem& files, std::string_view run_dir,
                                       std::string_view entry) {
  const std::string path = blacklist_file_path(run_dir);
  rt::FileSystem::ReadResult file = files.read_file(path);
  if (file.status == rt::FileSystem::ReadStatus::Error) return BlacklistChange::Unreadable;
  std::string& bytes = file.bytes;
  // What follows the last separator is the start of an entry without its separator,
  // unless it is only line breaks, which are read away from the new entry that follows
  // them. Blanks there would begin the new entry: they get a separator and so become a
  // piece of blanks, which is no entry.
  const std::size_t last = bytes.rfind(kBlacklistSeparator);
  const std::string_view tail = std::string_view(bytes).substr(last == std::string::npos ? 0 : last + 1);
  if (tail.find_first_not_of("\r\n") != std::string_view::npos) bytes += kBlacklistSeparator;
  bytes += entry;
  bytes += kBlacklistSeparator;
  return files.write_file(path, bytes) ? BlacklistChange::Done : BlacklistChange::NotWritten;
}

void load_blacklist_window(App& app) {
  rt::Gui& gui = app.gui;
  gui.focus(kUrlBlacklistWindow, ubl::kEntryBox);
  const std::vector<std::string> blacklist_window_entries =
      read_blacklist_file(app.sv.files, app.run_dir());
  for (const std::string& entry : blacklist_window_entries) {
    // An empty piece of a hand-edited file is no entry: shown, it could be neither told
    // apart nor deleted, since deleting needs text in the entry box.
    if (!entry.empty()) gui.list_add(kUrlBlacklistWindow, ubl::kEntryList, entry);
  }
}

void select_blacklist_entry(App& app) {
  rt::Gui& gui = app.gui;
  gui.set_text(kUrlBlacklistWindow, ubl::kEntryBox,
               gui.list_item(kUrlBlacklistWindow, ubl::kEntryList, selected_index(app)));
}

void add_blacklist_entry(App& app) {
  rt::Gui& gui = app.gui;
  const std::string entry = gui.text(kUrlBlacklistWindow, ubl::kEntryBox);
  // Blanks alone are no entry either: the file's readers skip them.
  if (is_only_blank(entry)) {
    gui.message_box("请输入项目名");
    return;
  }
  // The separator cannot stand inside an entry: the file would hold two entries where
  // the window shows one, and each half would block pages on its own.
  if (entry.find(kBlacklistSeparator) != std::string::npos) {
    gui.message_box(kSeparatorRefusal);
    return;
  }
  if (is_listed(app, entry)) {
    gui.message_box("已存在的项目");
    return;
  }
  // The list shows what the file holds: an entry that could not be stored is not listed,
  // and the box keeps it for another try.
  if (!report_change(app, append_blacklist_entry(app.sv.files, app.run_dir(), entry))) return;
  gui.list_add(kUrlBlacklistWindow, ubl::kEntryList, entry);
  gui.set_text(kUrlBlacklistWindow, ubl::kEntryBox, "");
  load_keyword_list(app);
}

void delete_blacklist_entry(App& app) {
  rt::Gui& gui = app.gui;
  // Without a selected item nothing would be deleted, yet the file would be rewritten
  // from the list, dropping entries added from outside since the window opened.
  const int index = selected_index(app);
  if (gui.text(kUrlBlacklistWindow, ubl::kEntryBox).empty() || index < 0) {
    gui.message_box("请选择要删除的项目");
    return;
  }
  std::vector<std::string> remaining = listed_entries(app);
  if (index >= static_cast<int>(remaining.size())) return;
  remaining.erase(remaining.begin() + index);
  if (!report_change(app, write_blacklist_file(app.sv.files, app.run_dir(), remaining))) return;
  gui.list_delete(kUrlBlacklistWindow, ubl::kEntryList, index);
  load_keyword_list(app);
}

}  // namespace tav
