#include "shell/system_info.h"

#include <array>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "runtime/text.h"
#include "shell/app.h"

namespace tav {
namespace {

using forms::kMainWindow;
namespace mw = forms::mw;

constexpr std::array<std::string_view, kSystemTraitCount> kTraitNames = {
    "计算机名", "主板", "CPUID", "硬盘", "硬盘序列号", "声卡",     "显卡",
    "BIOS",     "内存", "MAC",   "光驱", "操作系统",   "高速缓存", "系统插槽",
};

std::string trim_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

int tree_count(App& app) { return app.gui.tree_count(kMainWindow, mw::kSystemInfoTree); }

// The tree view's add operation with a placement number; every item is added at the
// root, and the back end decides what the number means for its view.
void add_item(App& app, int placement, std::string_view text) {
  app.gui.tree_add(kMainWindow, mw::kSystemInfoTree, 0, text, placement);
}

// Adds the lines of item n one by one; placement_of gets the tree's count just before the
// add and the 1-based line number.
template <typename Placement>
void add_lines(App& app, int n, Placement placement_of) {
  SystemInfoState& s = app.system_info;
  s.system_info_lines = rt::split_text(query_system_trait(app, n), "\r\n");
  for (s.system_info_line_index = 1;
       s.system_info_line_index <= static_cast<int>(s.system_info_lines.size());
       ++s.system_info_line_index) {
    const int i = s.system_info_line_index;
    add_item(app, placement_of(tree_count(app), i), s.system_info_lines[i - 1]);
  }
}

}  // namespace

std::string_view system_trait_name(int n) {
  if (n < 1 || n > kSystemTraitCount) return {};
  return kTraitNames[n - 1];
}

std::string query_system_trait(App& app, int n) {
  const std::string_view name = system_trait_name(n);
  if (name.empty()) return {};
  rt::Object script = app.sv.objects.create("ScriptControl");
  script.put("Language", "VBScript");
  script.call("ExecuteStatement", {rt::Variant(get_trait_script())});
  app.gui.process_events();
  rt::Variant answer = script.call("Run", {rt::Variant("GetTrait"), rt::Variant(name)});
  const std::string text = answer.to_text();
  answer = rt::Variant();
  script.release();
  return trim_spaces(text);
}

void fill_system_info_tree(App& app) {
  add_item(app, 0, "计算机名：" + query_system_trait(app, 1));
  add_lines(app, 12, [](int, int) { return 0; });
  add_lines(app, 2, [](int count, int) { return count - 1; });
  add_lines(app, 3, [](int count, int) { return count - 2; });
  add_lines(app, 4, [](int count, int i) { return count - (i + 2); });
  const int before_serial = tree_count(app);
  add_item(app, before_serial - 11, query_system_trait(app, 5));
  add_lines(app, 6, [](int count, int i) { return count - (i + 11); });
  for (const int n : {7, 8, 9}) add_lines(app, n, [](int, int) { return 9; });
  add_item(app, 9, "MAC：" + query_system_trait(app, 10));
  for (const int n : {11, 13, 14}) add_lines(app, n, [](int, int) { return 9; });
}

}  // namespace tav
