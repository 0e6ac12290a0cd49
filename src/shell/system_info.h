// The system-information tree of MainWindow: facts about the computer, each asked of a
// script control that runs the program's GetTrait function over WMI.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

class App;

struct SystemInfoState {
  // The lines of the item being added to the tree, and the 1-based line being added.
  std::vector<std::string> system_info_lines;
  int system_info_line_index = 0;
};

inline constexpr int kSystemTraitCount = 14;

// The selector of GetTrait for item n (1..14), "" for any other n.
std::string_view system_trait_name(int n);

// The VBScript text that defines GetTrait(P): one Select Case over the item names, each
// case reading the first instance of one WMI class; lines joined by CR LF.
const std::string& get_trait_script();

// GetTrait's answer for item n, spaces removed at both ends; "" when the script control
// cannot be made or gives nothing, and for an n outside 1..14. Lets waiting window events
// run while it asks.
std::string query_system_trait(App& app, int n = 1);

// Fills system_info_tree with the fourteen items, once, at a configured start-up.
void fill_system_info_tree(App& app);

}  // namespace tav
