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

// The entries of the file's bytes: the pieces between the separators, in file order,
// each without the CR and LF around it, which a hand-edited file may hold. No piece
// follows the final separator; a piece that holds only blanks and line breaks is no
// entry; two separators in a row, which only a hand-edited file holds, give an empty
// piece.
std::vector<std::string> blacklist_entries(std::string_view bytes);
// The entries of the file; a missing, empty or unreadable file gives none.
std::vector<std::string> read_blacklist_file(const rt::FileSystem& files, std::string_view run_dir);

// How a change of the file went. A file that exists but cannot be read is left as it
// is, since writing it would lose the entries it holds.
enum class BlacklistChange { Done, Unreadable, NotWritten };

// Replaces the whole file by the entries, each followed by the separator; no entries
// give an empty file. The file is read first, and only for its read status.
BlacklistChange write_blacklist_file(rt::FileSystem& files, std::string_view run_dir,
                                     const std::vector<std::string>& entries);

// Appends the entry and its separator to the file's current bytes, which stay as they
// are, so that entries that arrived from outside are kept. A hand-edited file whose last
// entry lacks its separator gets one first, so that it and the new entry stay two.
BlacklistChange append_blacklist_entry(rt::FileSystem& files, std::string_view run_dir,
                                       std::string_view entry);

// The parent's answer to a change that did not happen.
inline constexpr char kBlacklistUnreadable[] =
    "网址黑名单文件无法读取，为免丢失已有的项目，本次修改没有保存。";
inline constexpr char kBlacklistNotWritten[] =
    "网址黑名单文件写入失败（磁盘已满或没有写入权限），本次修改没有保存。";

// Handlers of UrlBlacklistWindow.
void load_blacklist_window(App& app);
void select_blacklist_entry(App& app);
void add_blacklist_entry(App& app);
void delete_blacklist_entry(App& app);

}  // namespace tav
