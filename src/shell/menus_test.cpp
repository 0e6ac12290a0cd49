#include "shell/menus.h"

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "runtime/url_escape.h"
#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kAboutWindow;
using forms::kMainWindow;
using testing::GuardWorld;
namespace mw = forms::mw;

// Menu item numbers of MainWindow's form.
constexpr std::uint32_t kIeRepairItem = 637618533;
constexpr std::uint32_t kOnlineTimeItem = 637619240;
constexpr std::uint32_t kTrafficMonitorItem = 637619302;
constexpr std::uint32_t kVulnerabilityRepairItem = 637619303;
constexpr std::uint32_t kLatestDataItem = 637619401;
constexpr std::uint32_t kAboutItem = 637619402;
constexpr std::uint32_t kMakerHomeItem = 637619404;
constexpr std::uint32_t kTrayAboutItem = 637601873;
constexpr std::uint32_t kTrayMakerHomeItem = 637601874;

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();
    g.start();
  }
  // Everything the program did that a menu item could do, as one comparable record.
  std::tuple<std::size_t, std::size_t, std::size_t, std::size_t> effects() const {
    return {g.w.processes.started().size(), g.w.shell.opened().size(),
            g.w.gui.windows_loaded().size(), g.w.gui.message_boxes().size()};
  }
  std::string search_box() const { return g.text(kMainWindow, mw::kSearchBox); }

  GuardWorld g;
};

TEST_F(MenusTest, CompanionProgramsStartByTheirFullPathInTheProgramFolder) {
  const std::size_t mark = g.mark();
  const struct {
    std::uint32_t item;
    const char* program;
  } cases[] = {
      {kTrafficMonitorItem, "\\divodo.exe"},
      {kVulnerabilityRepairItem, "\\Tsafevul.exe"},
      {kIeRepairItem, "\\ZeVuvuzo.exe"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, c.item));
    EXPECT_EQ(g.w.processes.started().back(), g.w.folder() + c.program);
  }
  ASSERT_TRUE(g.w.gui.left_press(kMainWindow, mw::kIeSettingsLink));
  EXPECT_EQ(g.w.processes.started().back(), g.w.folder() + "\\ZeVuvuzo.exe");
  // None of the programs is in the program folder, and none of them is reported missing.
  EXPECT_TRUE(g.messages_since(mark).empty());
}

TEST_F(MenusTest, MakerHomePageOpensFromTheMenuBarAndTheTrayMenuOnTheSetHost) {
  for (const std::uint32_t item : {kMakerHomeItem, kTrayMakerHomeItem}) {
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, item));
    EXPECT_EQ(g.w.shell.opened().back(), "http://www.tavrin.example/");
  }
  g.w.services.settings.maker_web_host = "maker.test";
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kTrayMakerHomeItem));
  EXPECT_EQ(g.w.shell.opened().back(), "http://maker.test/");
}

TEST_F(MenusTest, AboutOpensModallyFromBothMenusAndItsButtonDestroysIt) {
  for (const std::uint32_t item : {kAboutItem, kTrayAboutItem}) {
    bool seen = false;
    g.w.gui.on_modal([&](std::string_view form) {
      ASSERT_EQ(form, kAboutWindow);
      seen = true;
      EXPECT_TRUE(g.w.gui.is_modal(kAboutWindow));
      EXPECT_EQ(g.text(kAboutWindow, {}), "关于");
      EXPECT_EQ(g.text(kAboutWindow, "标签3"),
                "程序版本：Tavrinware 5\r\n\r\n版本号：KWTS 07\r\n\r\n版本：5.8.0");
      EXPECT_EQ(g.text(kAboutWindow, forms::about::kMailLink), "service@tavrin.example");
      EXPECT_EQ(g.text(kAboutWindow, forms::about::kWebLink), "www.tavrin.example");
      EXPECT_EQ(g.w.gui.get(kAboutWindow, forms::about::kPicture, rt::Prop::Picture).to_text(),
                small_program_icon());
      ASSERT_TRUE(g.w.gui.click(kAboutWindow, forms::about::kOkButton));
      EXPECT_FALSE(g.w.gui.is_loaded(kAboutWindow));
    });
    ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, item));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(g.w.gui.is_loaded(kAboutWindow));
  }
}

TEST_F(MenusTest, AboutLinksOpenTheSupportMailAndTheMakersSite) {
  std::vector<std::string> opened;
  g.w.gui.on_modal([&](std::string_view) {
    g.w.gui.left_press(kAboutWindow, forms::about::kMailLink);
    g.w.gui.left_press(kAboutWindow, forms::about::kWebLink);
  });
  g.w.gui.choose_menu_item(kMainWindow, kAboutItem);
  const std::vector<std::string> expected{"mailto:service@tavrin.example",
                                          "http://www.tavrin.example/"};
  EXPECT_EQ(g.w.shell.opened(), expected);
}

TEST_F(MenusTest, LatestDataTabIsSelectedWithoutShowingTheHiddenWindow) {
  ASSERT_FALSE(g.w.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
  ASSERT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kLatestDataItem));
  EXPECT_EQ(g.w.gui.get(kMainWindow, mw::kMainTabs, rt::Prop::Tab).to_int(), 3);
  EXPECT_FALSE(g.w.gui.get(kMainWindow, {}, rt::Prop::Visible).to_bool());
}

TEST_F(MenusTest, OnlineTimeItemDoesNothing) {
  const auto before = effects();
  const std::string tab = g.w.gui.get(kMainWindow, mw::kMainTabs, rt::Prop::Tab).to_text();
  EXPECT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kOnlineTimeItem));
  EXPECT_EQ(effects(), before);
  EXPECT_EQ(g.w.gui.get(kMainWindow, mw::kMainTabs, rt::Prop::Tab).to_text(), tab);
}

TEST_F(MenusTest, OnlyTheFirstPressClearsThePlaceholder) {
  ASSERT_EQ(search_box(), kSearchPlaceholder);
  ASSERT_TRUE(g.w.gui.left_press(kMainWindow, mw::kSearchBox));
  EXPECT_EQ(search_box(), "");
  g.w.gui.type_text(kMainWindow, mw::kSearchBox, "儿童网站");
  ASSERT_TRUE(g.w.gui.left_press(kMainWindow, mw::kSearchBox));
  EXPECT_EQ(search_box(), "儿童网站");
  // A text that only starts like the placeholder is the user's.
  g.w.gui.type_text(kMainWindow, mw::kSearchBox, std::string(kSearchPlaceholder) + " ");
  g.w.gui.left_press(kMainWindow, mw::kSearchBox);
  EXPECT_EQ(search_box(), std::string(kSearchPlaceholder) + " ");
}

TEST_F(MenusTest, SearchOpensTheMakersSearchWithThePercentEncodedText) {
  const struct {
    std::string typed;
    std::string key;
  } cases[] = {
      {"a b&c", "a%20b%26c"},
      {"", ""},
      // Code page 936 bytes of "中网".
      {"中网", "%D6%D0%CD%F8"},
      // A key cannot add keys or a fragment of its own to the address.
      {"x#y?z=1", "x%23y%3Fz%3D1"},
  };
  for (const auto& c : cases) {
    g.w.gui.type_text(kMainWindow, mw::kSearchBox, c.typed);
    ASSERT_TRUE(g.w.gui.click(kMainWindow, mw::kSearchButton));
    EXPECT_EQ(g.w.shell.opened().back(), "http://www.tavrin.example/search/?key=" + c.key);
  }
  // The placeholder is searched like any text.
  g.w.gui.type_text(kMainWindow, mw::kSearchBox, kSearchPlaceholder);
  g.w.gui.click(kMainWindow, mw::kSearchButton);
  EXPECT_EQ(g.w.shell.opened().back(),
            "http://www.tavrin.example/search/?key=" + rt::percent_encode(kSearchPlaceholder));
}

TEST_F(MenusTest, StaticLinksOpenTheirTargetsOnTheSetHosts) {
  g.w.services.settings.program_page_host = "pages.test";
  const struct {
    const char* link;
    int tab;
    const char* address;
  } cases[] = {
      {"超级链接框3", 0, "http://www.tavrin.example/"},
      {"超级链接框4", 0, "http://www.tavrin.example/tavrin/"},
      {"超级链接框5", 3, "http://www.tavrin.example/tavrin/10522.htm"},
      {"超级链接框6", 3, "http://www.tavrin.example/tavrin/13272.htm"},
      {"超级链接框8", 3, "http://pages.test/notice/8.htm"},
      {"超级链接框9", 3, "http://www.tavrin.example/tavrin/11795.htm"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(g.w.gui.select_tab(kMainWindow, mw::kMainTabs, c.tab));
    ASSERT_TRUE(g.w.gui.left_press(kMainWindow, c.link)) << c.link;
    EXPECT_EQ(g.w.shell.opened().back(), c.address) << c.link;
  }
  // A link whose press has its own handler opens no address.
  const std::size_t opened = g.w.shell.opened().size();
  g.w.gui.select_tab(kMainWindow, mw::kMainTabs, 0);
  g.w.gui.left_press(kMainWindow, mw::kIeSettingsLink);
  EXPECT_EQ(g.w.shell.opened().size(), opened);
}

}  // namespace
}  // namespace tav
