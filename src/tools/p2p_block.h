// The P2P blocker: keeps Explorer from starting the download, file-sharing and media
// programs that the parent ticks, through the current user's DisallowRun policy list.
// The registry is its only store; the window rebuilds its ticks from it at each opening.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tav {

class App;

inline constexpr char kDisallowRunKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\DisallowRun";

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

void open_p2p_block_window(App& app);
void load_p2p_block_state(App& app);
void apply_p2p_blocking(App& app);
void check_all_p2p_programs(App& app);
void uncheck_all_p2p_programs(App& app);

}  // namespace tav
