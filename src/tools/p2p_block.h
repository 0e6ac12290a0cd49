// The P2P blocker: keeps Explorer from starting the download, file-sharing and media
// programs that the parent ticks, through the current user's DisallowRun policy list.
// The registry is its only store; the window rebuilds its ticks from it at each opening.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tav {

class App;

inline constexpr char kExplorerPolicyKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline constexpr char kDisallowRunKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\DisallowRun";
// The DWORD under kExplorerPolicyKey that makes Explorer apply the list at all: while it
// is missing or 0, the values of kDisallowRunKey block nothing.
inline constexpr char kDisallowRunSwitch[] = "DisallowRun";
inline constexpr char kP2pApplied[] = "设置成功";
inline constexpr char kP2pApplyFailed[] = "设置失败，部分程序的禁止设置未能保存，请重试。";

// One string value of the policy list: a file that Explorer refuses to start.
struct BlockedFile {
  std::string_view name;
  std::string_view data;
};

// A row of P2pBlockWindow: its check box, the files it blocks in the order they are
// written and deleted (unused places have no name), and the one file whose presence
// ticks the box when the window opens.
struct P2pProgram {
  std::string_view box;
  std::array<BlockedFile, 4> files;
  std::string_view probe;
};

// The rows in the order every operation handles them.
std::span<const P2pProgram> p2p_programs();

// Guarded like the parent's other tools: while the management state is locked it only
// asks for the operation password, so that a child cannot untick every program.
void open_p2p_block_window(App& app);
void load_p2p_block_state(App& app);
// Writes the ticked rows' values and deletes every other listed value, then switches the
// policy on when any program is blocked; it never switches the policy off, which another
// tool may own. Says "设置成功" only when every operation succeeded.
void apply_p2p_blocking(App& app);
void check_all_p2p_programs(App& app);
void uncheck_all_p2p_programs(App& app);

}  // namespace tav
