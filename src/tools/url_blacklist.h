// The parent's URL blacklist. Its file "MRTVB0412.edt" in the program folder holds the
// entries one after the other, each followed by "*", as code page 936 bytes and nothing
// else. UrlBlacklistWindow lists, adds and deletes the entries; the keyword list reads
// the same file, through the same reader, and is rebuilt after every change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace tav {

class App;

// Joined to the program folder with a forward slash.
inline constexpr char kBlacklistFile[] = "/MRTVB0412.edt";
inline constexpr char kBlacklistSeparator[] = "*";
// The answer to an entry that holds the separator, which the file cannot keep in one entry.
inline constexpr char kSeparatorRefusal[] = "项目名中不能含有字符“*”";

// UrlBlacklistWindow's controls, by role.
namespace ubl {
inline constexpr char kEntryList[] = "列表框1";
inline constexpr char kEntryBox[] = "编辑框2";
inline constexpr char kAddButton[] = "按钮2";
inline constexpr char kDeleteButton[] = "按钮1";
}  // namespace ubl

std::string blacklist_file_path(std::string_view run_dir);

// The pieces of the file between the separators, in file order. A missing or empty file
// gives none; no piece follows the final separator; two separators in a row, which only
// a hand-edited file holds, give an empty piece.
std::vector<std::string> read_blacklist_file(const rt::FileSystem& files, std::string_view run_dir);

// Replaces the whole file by the entries, each followed by the separator; no entries
// give an empty file.
bool write_blacklist_file(rt::FileSystem& files, std::string_view run_dir,
                          const std::vector<std::string>& entries);

// Appends the entry and its separator to the file's current bytes, so that entries that
// arrived from outside are kept. A hand-edited file that does not end in the separator
// gets one first, so that its last entry and the new one stay two entries.
bool append_blacklist_entry(rt::FileSystem& files, std::string_view run_dir, std::string_view entry);

// Handlers of UrlBlacklistWindow.
void load_blacklist_window(App& app);
void select_blacklist_entry(App& app);
void add_blacklist_entry(App& app);
void delete_blacklist_entry(App& app);

}  // namespace tav
