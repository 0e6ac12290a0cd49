#include "platform/posix/script_control_posix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/test_folder_posix.h"
#include "runtime/native.h"
#include "runtime/text.h"

namespace px {
namespace {

std::vector<std::string> lines(std::string_view text) { return rt::split_text(text, "\r\n"); }

TEST(AnswerTrait, GivesEveryItemItsLinesWhenTheClassHasAnInstance) {
  // With instances that hold no property at all, each label still makes its line.
  const std::pair<const char*, const char*> classes[] = {
      {"计算机名", "Win32_ComputerSystem"},
      {"主板", "Win32_BaseBoard"},
      {"CPUID", "Win32_Processor"},
      {"硬盘", "Win32_DiskDrive"},
      {"硬盘序列号", "Win32_PhysicalMedia"},
      {"声卡", "Win32_SoundDevice"},
      {"显卡", "Win32_VideoController"},
      {"BIOS", "Win32_BIOS"},
      {"内存", "Win32_LogicalMemoryConfiguration"},
      {"MAC", "Win32_NetworkAdapterConfiguration"},
      {"光驱", "Win32_CDROMDrive"},
      {"操作系统", "Win32_OperatingSystem"},
      {"高速缓存", "Win32_CacheMemory"},
      {"系统插槽", "Win32_SystemSlot"}};
  const std::map<std::string, std::size_t> counts = {
      {"计算机名", 1}, {"主板", 1},     {"CPUID", 1},    {"硬盘", 8},    {"硬盘序列号", 1},
      {"声卡", 4},     {"显卡", 11},    {"BIOS", 7},     {"内存", 1},    {"MAC", 1},
      {"光驱", 4},     {"操作系统", 7}, {"高速缓存", 6}, {"系统插槽", 2}};
  WmiFacts facts;
  for (const auto& [selector, wmi_class] : classes) {
    EXPECT_EQ(answer_trait(facts, selector), "") << selector;
    facts[wmi_class] = {};
    const std::string answer = answer_trait(facts, selector);
    // One line is an empty text for the two items without a label.
    const std::size_t count = answer.empty() ? 1 : lines(answer).size();
    EXPECT_EQ(count, counts.at(selector)) << selector;
  }
  EXPECT_EQ(answer_trait(facts, "声卡 "), "");
}

TEST(AnswerTrait, ConvertsValuesAsTheScriptDoes) {
  WmiFacts facts;
  facts["Win32_DiskDrive"] = {{"Model", "ST500DM002"}, {"Size", "500107862016"}};
  facts["Win32_VideoController"] = {{"CurrentHorizontalResolution", "1920"}};
  facts["Win32_ComputerSystem"] = {{"Name", "PC-1"}};
  const struct {
    const char* selector;
    std::size_t line;
    const char* memory_kb;
    const char* expected;
  } cases[] = {
      {"硬盘", 0, nullptr, "硬盘.型号:ST500DM002"},
      {"硬盘", 7, nullptr, "硬盘.大小:466GB"},
      {"硬盘", 5, nullptr, "硬盘.磁头数:"},
      // A null value gives nothing, around the text the script puts in between.
      {"显卡", 1, nullptr, "显卡.当前屏幕分辨率:1920×"},
      {"显卡", 4, nullptr, "显卡.显存:MB"},
      {"计算机名", 0, nullptr, "PC-1"},
      // Round takes a half to the even number.
      {"内存", 0, "2560", "内存.大小:2MB"},
      {"内存", 0, "3584", "内存.大小:4MB"},
      {"内存", 0, "8052380", "内存.大小:7864MB"},
  };
  for (const auto& c : cases) {
    if (c.memory_kb)
      facts["Win32_LogicalMemoryConfiguration"] = {{"TotalPhysicalMemory", c.memory_kb}};
    const auto got = lines(answer_trait(facts, c.selector));
    ASSERT_GT(got.size(), c.line) << c.selector;
    EXPECT_EQ(got[c.line], c.expected);
  }
}

class MachineFactsTest : public ::testing::Test {
 protected:
  void put(const std::string& path, const std::string& text) {
    const std::filesystem::path at = folder.native() + path;
    std::filesystem::create_directories(at.parent_path());
    std::ofstream(at, std::ios::binary) << text;
  }
  std::string answer(std::string_view selector) {
    return answer_trait(read_machine_facts(folder.native()), selector);
  }
  TestFolder folder;
};

TEST_F(MachineFactsTest, ReadsTheFactsOfTheMachineFromItsFiles) {
  put("/proc/sys/kernel/hostname", "tavrin-pc\n");
  put("/proc/meminfo", "MemTotal:        8052380 kB\nMemFree: 1 kB\nSwapTotal:       2097148 kB\n");
  put("/etc/os-release",
      "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  std::filesystem::create_directories(folder.native() + "/sys/block/loop0");
  put("/sys/block/sda/size", "976773168\n");
  put("/sys/block/sda/device/model", "ST500DM002-1BD14 \n");
  put("/sys/class/net/lo/type", "772\n");
  put("/sys/class/net/lo/operstate", "up\n");
  put("/sys/class/net/eth0/type", "1\n");
  put("/sys/class/net/eth0/operstate", "down\n");
  put("/sys/class/net/eth0/address", "00:11:22:33:44:55\n");
  put("/sys/class/net/wlan0/type", "1\n");
  put("/sys/class/net/wlan0/operstate", "up\n");
  put("/sys/class/net/wlan0/address", "a4:5e:60:c1:d2:e3\n");

  EXPECT_EQ(answer("计算机名"), "tavrin-pc");
  EXPECT_EQ(answer("内存"), "内存.大小:7864MB");
  const auto os = lines(answer("操作系统"));
  ASSERT_EQ(os.size(), 7u);
  EXPECT_EQ(os[5], "操作系统.名称:Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os[4], "操作系统.分页文件大小:2097148");
  const auto disk = lines(answer("硬盘"));
  ASSERT_EQ(disk.size(), 8u);
  EXPECT_EQ(disk[0], "硬盘.型号:ST500DM002-1BD14");
  EXPECT_EQ(disk[7], "硬盘.大小:466GB");
  EXPECT_EQ(answer("硬盘序列号"), "硬盘.序列号:");
  EXPECT_EQ(answer("MAC"), "A4:5E:60:C1:D2:E3");
  // Without firmware tables, a sound card, a graphics card or a CD drive, those items
  // give nothing.
  for (const char* none : {"主板", "BIOS", "声卡", "显卡", "光驱", "系统插槽"})
    EXPECT_EQ(answer(none), "") << none;
}

TEST_F(MachineFactsTest, ReadsTheSoundCardGraphicsCardAndCdDriveTheKernelLists) {
  put("/proc/asound/cards",
      " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
      "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
      " 1 [NVidia         ]: HDA-Intel - HDA NVidia\n");
  put("/sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_CLASS=30000\n");
  put("/sys/class/drm/card0-HDMI-A-1/status", "disconnected\n");
  put("/sys/class/drm/card0-eDP-1/status", "connected\n");
  put("/sys/class/drm/card0-eDP-1/modes", "1920x1080\n1280x720\n");
  put("/proc/sys/dev/cdrom/info",
      "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
      "drive name:\t\tsr0\tsr1\ndrive speed:\t\t24\t24\n");
  put("/sys/block/sr0/device/vendor", "HL-DT-ST\n");
  put("/sys/block/sr0/device/model", "DVDRAM GH24NSD1 \n");

  const std::vector<std::string> sound{"声卡.型号:HDA Intel PCH", "声卡.描述:HDA Intel PCH",
                                       "声卡.名称:HDA Intel PCH", "声卡.制造商:HDA-Intel"};
  EXPECT_EQ(lines(answer("声卡")), sound);
  const auto video = lines(answer("显卡"));
  ASSERT_EQ(video.size(), 11u);
  EXPECT_EQ(video[0], "显卡.型号:i915");
  EXPECT_EQ(video[1], "显卡.当前屏幕分辨率:1920×1080");
  const std::vector<std::string> cd{"光驱.盘符:/dev/sr0", "光驱.类型:HL-DT-ST",
                                    "光驱.描述:CD-ROM 驱动器",
                                    "光驱.厂家及型号:HL-DT-ST DVDRAM GH24NSD1"};
  EXPECT_EQ(lines(answer("光驱")), cd);
}

TEST_F(MachineFactsTest, WithoutAnAdapterThatIsUpTheMacIsEmpty) {
  put("/sys/class/net/lo/type", "772\n");
  put("/sys/class/net/lo/operstate", "up\n");
  put("/sys/class/net/lo/address", "00:00:00:00:00:00\n");
  EXPECT_EQ(answer("MAC"), "");
}

TEST(ScriptControlPosix, AnswersOnlyOnceGetTraitIsDefinedInVbscript) {
  int reads = 0;
  const rt::Object control = make_script_control([&reads] {
    ++reads;
    return WmiFacts{{"Win32_ComputerSystem", {{"Name", "PC-1"}}}};
  });
  const std::vector<rt::Variant> run{rt::Variant("GetTrait"), rt::Variant("计算机名")};
  const rt::Variant script("Function GetTrait(P)\r\n  GetTrait = P\r\nEnd Function");
  EXPECT_TRUE(control.call("Run", run).is_empty());
  control.put("Language", "JScript");
  control.call("ExecuteStatement", {script});
  EXPECT_TRUE(control.call("Run", run).is_empty());
  control.put("language", "VBScript");
  control.call("ExecuteStatement", {rt::Variant("x = 1")});
  EXPECT_TRUE(control.call("Run", run).is_empty());
  control.call("ExecuteStatement", {script});
  EXPECT_EQ(control.call("run", run).to_text(), "PC-1");
  EXPECT_TRUE(control.call("Run", {rt::Variant("Other"), rt::Variant("计算机名")}).is_empty());
  EXPECT_EQ(control.call("Run", run).to_text(), "PC-1");
  EXPECT_EQ(reads, 1);
}

TEST(ScriptControlPosix, TheMachinesFactoryServesItWithTheFactsOfThisMachine) {
  const auto objects = rt::make_native_objects();
  const rt::Object control = objects->create("scriptcontrol");
  ASSERT_FALSE(control.empty());
  control.put("Language", "VBScript");
  control.call("ExecuteStatement", {rt::Variant("Function GetTrait(P)\r\nEnd Function")});
  const auto run = [&](const char* selector) {
    return control.call("Run", {rt::Variant("GetTrait"), rt::Variant(selector)}).to_text();
  };
  EXPECT_FALSE(run("计算机名").empty());
  EXPECT_EQ(lines(run("操作系统")).size(), 7u);
  EXPECT_TRUE(objects->create("Other.Object").empty());
}

}  // namespace
}  // namespace px
