#include "platform/headless/services_headless.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

constexpr char kKey[] = "SOFTWARE\\tavrin ware\\Authorize\\peizi";

TEST(RegistryHeadlessTest, NamesCompareIgnoringCaseAndKeepTheCaseTheyWereCreatedWith) {
  RegistryHeadless reg;
  ASSERT_TRUE(reg.write(kKey, "use", "hash"));
  reg.write(kKey, "mulu", "1");
  struct Case {
    const char* key;
    const char* value;
    std::string expected;
  };
  const Case reads[] = {
      {kKey, "use", "hash"},
      {"software\\TAVRIN WARE\\authorize\\PEIZI", "USE", "hash"},
      {kKey, "Mulu", "1"},
      {kKey, "missing", ""},
      {"SOFTWARE\\other", "use", ""},
      {"SOFTWARE\\tavrin ware", "use", ""},  // a parent key holds no values of its children
  };
  for (const Case& c : reads) {
    EXPECT_EQ(reg.read(c.key, c.value), c.expected) << c.key << " / " << c.value;
    EXPECT_EQ(reg.exists(c.key, c.value), !c.expected.empty()) << c.key << " / " << c.value;
  }

  // A write under another case replaces the value and keeps its first name.
  reg.write("software\\tavrin ware\\authorize\\peizi", "USE", "new");
  EXPECT_EQ(reg.read(kKey, "use"), "new");
  EXPECT_EQ(reg.value_names("Software\\Tavrin Ware\\Authorize\\Peizi"), (std::vector<std::string>{"use", "mulu"}));

  EXPECT_TRUE(reg.remove(kKey, "MULU"));
  EXPECT_FALSE(reg.remove(kKey, "mulu"));
  EXPECT_FALSE(reg.exists(kKey, "mulu"));
  EXPECT_EQ(reg.journal().front(), std::string("write ") + kKey + "\\use=hash");
  EXPECT_EQ(reg.journal().size(), 5u);
}

std::array<std::uint8_t, 488> icon_block(std::uint32_t window, std::uint32_t id) {
  std::array<std::uint8_t, 488> block{};
  block[0] = 488 & 0xFF;
  block[1] = 488 >> 8;
  for (int i = 0; i < 4; ++i) {
    block[4 + i] = static_cast<std::uint8_t>(window >> (8 * i));
    block[8 + i] = static_cast<std::uint8_t>(id >> (8 * i));
  }
  return block;
}

TEST(TrayHeadlessTest, IconsAreTrackedByWindowAndIdAsTheShellDoes) {
  TrayHeadless tray;
  const std::uint32_t window = 0x80001234u;
  struct Step {
    std::uint32_t message;
    std::uint32_t id;
    bool expected;
  };
  const Step steps[] = {
      {1, 1, false},  // nothing to modify yet
      {0, 1, true},   {0, 1, false},  // a second add of the same icon fails
      {0, 2, true},   {1, 1, true},   {2, 1, true}, {2, 1, false}, {1, 1, false},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(tray.notify(s.message, icon_block(window, s.id)), s.expected) << s.message << "/" << s.id;
  }
  EXPECT_FALSE(tray.has_icon(window, 1));
  EXPECT_TRUE(tray.has_icon(window, 2));
  EXPECT_FALSE(tray.has_icon(window & 0xFFFF, 2));
  tray.set_fails(true);
  EXPECT_FALSE(tray.notify(2, icon_block(window, 2)));
  EXPECT_TRUE(tray.has_icon(window, 2));
  EXPECT_EQ(tray.calls().size(), std::size(steps) + 1);

  const std::uint32_t a = tray.create_icon("bytes", 0x30000);
  const std::uint32_t b = tray.create_icon("bytes", 0x30000);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(tray.create_icon("", 0x30000), 0u);
  EXPECT_TRUE(tray.destroy_icon(a));
  EXPECT_FALSE(tray.destroy_icon(a));
  EXPECT_EQ(tray.live_icons(), (std::vector<std::uint32_t>{b}));
}

TEST(ProcessesHeadlessTest, EndByNameIgnoresCaseAndStartedProgramsRun) {
  ProcessesHeadless p;
  p.add_running("Tavrins.exe");
  p.add_running("tavrins.EXE");
  p.add_running("explorer.exe");
  EXPECT_EQ(p.end_by_name("TAVRINS.exe"), 2);
  EXPECT_EQ(p.ended(), (std::vector<std::string>{"Tavrins.exe", "tavrins.EXE"}));
  EXPECT_TRUE(p.start("C:\\Program Files\\Tavrin\\Tavringuard.exe"));
  EXPECT_EQ(p.running(), (std::vector<std::string>{"explorer.exe", "Tavringuard.exe"}));
  p.set_list_fails(true);
  EXPECT_FALSE(p.list().has_value());
}

TEST(NetworkHeadlessTest, AnAnswerSlowerThanTheWaitIsUnreachable) {
  NetworkHeadless net;
  EXPECT_EQ(net.probe("www.example.com", 8000), 20);
  net.set_probe_answer(9000);
  EXPECT_EQ(net.probe("www.example.com", 8000), -1);
  net.set_probe_answer(-1);
  EXPECT_EQ(net.probe("www.example.com", 8000), -1);
  EXPECT_EQ(net.probes().size(), 3u);
}

}  // namespace
}  // namespace hl
