#include "tools/p2p_block.h"

#include <set>
#include <string>

#include "forms/forms.h"
#include "runtime/gui.h"
#include "shell/app.h"
#include "shell/management.h"

namespace tav {
namespace {

using forms::kP2pBlockWindow;

// A file whose value name and data are both its file name, as for all but one row.
constexpr BlockedFile file(std::string_view name) { return {name, name}; }

constexpr P2pProgram kPrograms[] = {
    {"超级旋风", {file("QQDownload.exe")}, "QQDownload.exe"},
    {"酷狗音乐", {file("kugou.exe")}, "kugou.exe"},
    {"Vagaa哇嘎", {file("vagaa.exe")}, "vagaa.exe"},
    {"PP点点通", {file("PP.exe"), file("PP2008.exe"), file("CMUpnp.dll")}, "PP.exe"},
    {"eMule", {file("emule.exe")}, "emule.exe"},
    {"Web迅雷", {file("WebThunder.exe")}, "WebThunder.exe"},
    {"P8", {file("P8.exe")}, "P8.exe"},
    {"百宝", {file("100bao.exe")}, "100bao.exe"},
    {"快车", {file("flashget.exe")}, "flashget.exe"},
    {"BitComnt", {file("BitComet.exe")}, "BitComet.exe"},
    {"比特精灵", {file("BitSpirit.exe")}, "BitSpirit.exe"},
    {"网络剪刀手", {file("netcut.exe")}, "netcut.exe"},
    {"网络执法官", {file("Robocop.exe")}, "Robocop.exe"},
    {"QQ第六感", {file("SixthSense.exe")}, "SixthSense.exe"},
    {"Poco2007", {file("Poco2007.exe")}, "Poco2007.exe"},
    {"屁屁狗", {file("PPGou.exe")}, "PPGou.exe"},
    {"百听不厌", {file("btby.exe")}, "btby.exe"},
    {"卡盟", {file("Kamun.exe")}, "Kamun.exe"},
    {"维宇RealLink", {file("RealLink.exe")}, "RealLink.exe"},
    {"Kuro音乐盒", {file("KuroMusic.exe")}, "KuroMusic.exe"},
    {"百兆BOX", {file("bzbox.exe")}, "bzbox.exe"},
    {"PPlive", {file("PPLive.exe")}, "PPLive.exe"},
    {"QQ直播", {BlockedFile{"QQLive.exe", "qqlive.exe"}}, "QQLive.exe"},
    {"迅雷", {file("server.met"), file("Thunder.exe"), file("Thunder5.exe"), file("Thunder6.exe")},
     "Thunder5.exe"},
    {"QVOD", {file("QvodPlayer.exe"), file("QvodTerminal.exe")}, "QvodPlayer.exe"},
    {"脱兔", {file("Tuotu.exe")}, "Tuotu.exe"},
    {"酷我音乐盒", {file("KwMV.exe"), file("KwMusic.exe")}, "KwMV.exe"},
    {"uTorrent", {file("uTorrent.exe")}, "uTorrent.exe"},
    {"搜狐", {file("Sooyuu.exe")}, "Sooyuu.exe"},
    {"PPStream", {file("PPSAP.exe"), file("PPStream.exe")}, "PPSAP.exe"},
    {"UUSee", {file("UUSeePlayer.exe")}, "UUSeePlayer.exe"},
    {"风行", {file("Funshion.exe")}, "Funshion.exe"},
    {"FlashFXP", {file("FlashBT.exe")}, "FlashBT.exe"},
    {"QQ旋风", {file("QQDownload.exe")}, "QQDownload.exe"},
    {"迅雷看看播放器", {file("xmp.exe")}, "xmp.exe"},
    {"迅播GVOD", {file("gvods.exe")}, "gvods.exe"},
};
static_assert(std::size(kPrograms) == 36);

bool ticked(const App& app, const P2pProgram& program) {
  return app.gui.get(kP2pBlockWindow, program.box, rt::Prop::Checked).to_bool();
}

void set_all_ticks(App& app, bool tick) {
  for (const P2pProgram& program : kPrograms) {
    app.gui.set(kP2pBlockWindow, program.box, rt::Prop::Checked, tick);
  }
}

// The value names that some ticked row blocks. Two rows ("超级旋风" and "QQ旋风") block the
// same file: it stays blocked while either is ticked, so that a tick is never undone by
// the other row's empty box.
std::set<std::string, std::less<>> wanted_files(const App& app) {
  std::set<std::string, std::less<>> wanted;
  for (const P2pProgram& program : kPrograms) {
    if (!ticked(app, program)) continue;
    for (const BlockedFile& f : program.files) {
      if (!f.name.empty()) wanted.emplace(rt::ascii_lower(f.name));
    }
  }
  return wanted;
}

}  // namespace

std::span<const P2pProgram> p2p_programs() { return kPrograms; }

void open_p2p_block_window(App& app) {
  if (app.management.management_state == kLocked) {
    // As for the other guarded tools, a correct password only unlocks.
    ask_password_for_unlock(app);
    return;
  }
  app.gui.load_window(forms::p2p_block_window(), true);
}

void load_p2p_block_state(App& app) {
  // The window is built afresh at each opening, so every box starts empty: a probe only
  // ever ticks. A key that cannot be read answers "missing".
  for (const P2pProgram& program : kPrograms) {
    if (app.sv.registry.exists(kDisallowRunKey, program.probe)) {
      app.gui.set(kP2pBlockWindow, program.box, rt::Prop::Checked, true);
    }
  }
}

void apply_p2p_blocking(App& app) {
  rt::Registry& registry = app.sv.registry;
  // A store that cannot be read cannot be changed either; nothing is tried.
  if (!registry.store_readable()) {
    app.gui.message_box(kP2pApplyFailed);
    return;
  }
  const auto wanted = wanted_files(app);
  // Every listed value is written or deleted on each apply, so a value that another tool
  // left behind goes with its unticked row. Deleting a value that is not there is no
  // error; one that is still there afterwards is.
  bool failed = false;
  for (const P2pProgram& program : kPrograms) {
    for (const BlockedFile& f : program.files) {
      if (f.name.empty()) continue;
      if (wanted.count(rt::ascii_lower(f.name)) != 0) {
        failed = !registry.write(kDisallowRunKey, f.name, f.data) || failed;
      } else if (!registry.remove(kDisallowRunKey, f.name)) {
        failed = registry.exists(kDisallowRunKey, f.name) || failed;
      }
    }
  }
  if (!wanted.empty()) {
    failed = !registry.write_dword(kExplorerPolicyKey, kDisallowRunSwitch, 1) || failed;
  }
  app.gui.message_box(failed ? kP2pApplyFailed : kP2pApplied);
}

void check_all_p2p_programs(App& app) { set_all_ticks(app, true); }

// The button reads "反选", but it clears every tick rather than inverting them.
void uncheck_all_p2p_programs(App& app) { set_all_ticks(app, false); }

}  // namespace tav
