#include "tools/config_window.h"

#include <gtest/gtest.h>

#include "runtime/ini.h"
#include "shell/guard_world_test.h"
#include "tools/failing_crypto_test.h"
#include "tools/faulty_files_test.h"

namespace tav {
namespace {

using forms::kConfigWindow;
using testing::GuardWorld;

constexpr char kLow[] =
    "  当前强度为：低\r\n\r\n  该项设置将使Tavrin在网页屏蔽过程中，强度减弱，包括网页非法数据监控，拦截速度等。"
    "该项设置适合娱乐场所，公众场所使用。";
constexpr char kMedium[] =
    "  当前强度为：中\r\n\r\n  该项设置可以让Tavrin发挥该作用，不影响电脑正常运行，又让网页屏蔽效果完全得到体现。"
    "该项设置适合办公，家庭等环境使用。";
constexpr char kHigh[] =
    "  当前强度为：高\r\n\r\n  该项设置为超强屏蔽设置，集中了很多的线程对网页实时监控，并及时屏蔽。但由于线程集中太多，"
    "本功能可能影响电脑的运行。非必要不建议使用。";

class ConfigWindowTest : public ::testing::Test {
 protected:
  void start(rt::Crypto* crypto = nullptr) {
    g.configure("old");
    g.start(crypto);
  }
  void open() { ASSERT_TRUE(g.w.gui.load_window(forms::config_window(), false)); }
  std::string text(std::string_view control) const { return g.text(kConfigWindow, control); }
  std::string ini(std::string_view file, std::string_view section, std::string_view key) const {
    return rt::ini_read(*g.w.files, *g.w.system_text, g.w.folder() + std::string(file), section, key);
  }
  int position() const {
    return g.w.gui.get(kConfigWindow, cfg::kStrengthSlider, rt::Prop::Position).to_int();
  }
  bool checked(std::string_view box) const {
    return g.w.gui.get(kConfigWindow, box, rt::Prop::Checked).to_bool();
  }
  std::string stored_password() const { return g.w.registry.read(kPasswordKey, kPasswordValue); }

  GuardWorld g;
};

TEST_F(ConfigWindowTest, OpeningShowsTheStoredStrengthAndWritesNothing) {
  const struct {
    const char* stored;  // nullptr: no settings file at all
    int position;
    const char* description;
  } cases[] = {
      {"4500", 1, kLow}, {"2500", 5, kMedium}, {"1000", 10, kHigh}, {"3000", 5, ""}, {nullptr, 5, ""},
  };
  for (const auto& c : cases) {
    GuardWorld w;
    w.configure();
    w.start();
    std::string file;
    if (c.stored != nullptr) {
      file = std::string("[hk]\r\nqd=") + c.stored + "\r\n[quoldar]\r\nSQ=1\r\nFD=0\r\n";
      w.w.put_file("element\\stkfl.tvr", file);
    }
    ASSERT_TRUE(w.w.gui.load_window(forms::config_window(), false));
    EXPECT_EQ(w.w.gui.get(kConfigWindow, cfg::kStrengthSlider, rt::Prop::Position).to_int(), c.position)
        << (c.stored ? c.stored : "missing");
    EXPECT_EQ(w.text(kConfigWindow, cfg::kStrengthTextLabel), c.description);
    EXPECT_EQ(w.text(kConfigWindow, cfg::kStrengthNameLabel), "中（推荐）");
    EXPECT_EQ(w.w.gui.get(kConfigWindow, cfg::kAdultContentBox, rt::Prop::Checked).to_bool(),
              c.stored != nullptr);
    EXPECT_FALSE(w.w.gui.get(kConfigWindow, cfg::kCustomContentBox, rt::Prop::Checked).to_bool());
    // Opening is not a change: the settings file stays byte for byte as it was.
    EXPECT_EQ(w.w.has_file("element\\stkfl.tvr"), c.stored != nullptr);
    if (c.stored != nullptr) {
      EXPECT_EQ(w.w.read_file("element\\stkfl.tvr"), file);
    }
    EXPECT_TRUE(w.text(kConfigWindow, cfg::kPasswordBox).empty());
  }
}

TEST_F(ConfigWindowTest, MovingTheSliderStoresTheStrengthAtOnce) {
  start();
  g.w.put_file("element\\stkfl.tvr", "");
  open();
  const struct {
    int position;
    const char* name;
    const char* description;
    const char* period;
  } cases[] = {{1, "底", kLow, "4500"},   {4, "底", kLow, "4500"},   {5, "中（推荐）", kMedium, "2500"},
               {6, "高", kHigh, "1000"}, {10, "高", kHigh, "1000"}, {5, "中（推荐）", kMedium, "2500"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(g.w.gui.move_slider(kConfigWindow, cfg::kStrengthSlider, c.position));
    EXPECT_EQ(text(cfg::kStrengthNameLabel), c.name) << c.position;
    EXPECT_EQ(text(cfg::kStrengthTextLabel), c.description) << c.position;
    EXPECT_EQ(ini(kStrengthFile, "hk", "qd"), c.period) << c.position;
  }
}

TEST_F(ConfigWindowTest, OnlyTheTwoContentBoxesStoreTheirState) {
  start();
  g.w.put_file("element\\stkfl.tvr", "");
  open();
  ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kAdultContentBox));
  EXPECT_EQ(ini(kStrengthFile, "quoldar", "SQ"), "1");
  ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kAdultContentBox));
  EXPECT_EQ(ini(kStrengthFile, "quoldar", "SQ"), "0");
  ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kCustomContentBox));
  EXPECT_EQ(ini(kStrengthFile, "quoldar", "FD"), "1");
  const std::string before = g.w.read_file("element\\stkfl.tvr");
  for (const char* box : {"选择框1", "选择框3", "选择框4"}) g.w.gui.click(kConfigWindow, box);
  EXPECT_EQ(g.w.read_file("element\\stkfl.tvr"), before);
}

TEST_F(ConfigWindowTest, SaveChecksThenStoresPasswordAndPersonalInfo) {
  const struct {
    const char* password;
    const char* repeat;
    const char* parent;
    std::vector<std::string> messages;
    bool password_stored;  // use, mulu and ne
    bool info_stored;
  } cases[] = {
      {"", "abc", "张三", {"密码不能为空，请输入密码！"}, false, false},
      {"", "", "张三", {"密码不能为空，请输入密码！"}, false, false},
      {"abc", "", "张三", {"请重复输入密码"}, false, false},
      {"abc", "ABC", "张三", {"两次输入密码不一致！！"}, false, false},
      {"abc", "abcd", "张三", {"两次输入密码不一致！！"}, false, false},
      {"密码a", "密码a", "", {"个人信息不能为空，请认真填写！"}, true, false},
      {"密码a", "密码a", "张三", {"修改配置成功，信息已经提交！"}, true, true},
  };
  for (const auto& c : cases) {
    GuardWorld w;
    w.configure("old");
    w.start();
    w.w.put_file("element\\stkfl.tvr", "");
    ASSERT_TRUE(w.w.gui.load_window(forms::config_window(), false));
    ASSERT_TRUE(w.w.gui.select_tab(kConfigWindow, "选择夹1", 1));
    w.w.gui.type_text(kConfigWindow, cfg::kParentNameBox, c.parent);
    w.w.gui.type_text(kConfigWindow, "编辑框14", "北京市");
    ASSERT_TRUE(w.w.gui.select_tab(kConfigWindow, "选择夹1", 0));
    w.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, c.password);
    w.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, c.repeat);
    const std::size_t mark = w.mark();
    ASSERT_TRUE(w.w.gui.click(kConfigWindow, cfg::kSaveButton));
    const std::string label = std::string(c.password) + "/" + c.repeat + "/" + c.parent;
    EXPECT_EQ(w.messages_since(mark), c.messages) << label;

    const std::string use = w.w.registry.read(kPasswordKey, kPasswordValue);
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, "old"), !c.password_stored) << label;
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, c.password), c.password_stored) << label;
    EXPECT_EQ(w.w.registry.exists(kPasswordKey, kMuluValue), c.password_stored) << label;
    EXPECT_EQ(w.w.registry.read(kPasswordKey, kMuluValue), "") << label;
    EXPECT_EQ(rt::ini_read(*w.w.files, *w.w.system_text, w.w.folder() + kSavedFlagFile, "pb", "ne"),
              c.password_stored ? "1" : "")
        << label;
    EXPECT_EQ(w.w.has_file("homer_s.tvrn"), c.info_stored) << label;
    // A save that stops at a check keeps the window open with what was typed.
    EXPECT_EQ(w.w.gui.is_loaded(kConfigWindow), !c.info_stored) << label;
    if (!c.info_stored) {
      EXPECT_EQ(w.text(kConfigWindow, cfg::kPasswordBox), c.password) << label;
    }
    if (c.info_stored) {
      EXPECT_TRUE(w.w.gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool()) << label;
    }
  }
}

TEST_F(ConfigWindowTest, PersonalInfoIsStoredInKeyOrderAndReadBack) {
  start();
  g.w.put_file("element\\stkfl.tvr", "");
  open();
  int n = 0;
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    const bool combo = field.control.starts_with("组合框");
    // A combo box left empty is written as an empty value.
    g.w.gui.set_text(kConfigWindow, field.control, combo ? (n == 2 ? "女" : "") : "值" + std::to_string(n));
    ++n;
  }
  g.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, "p");
  g.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, "p");
  ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kSaveButton));
  ASSERT_FALSE(g.w.gui.is_loaded(kConfigWindow));

  n = 0;
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    const bool combo = field.control.starts_with("组合框");
    const std::string value = combo ? (n == 2 ? "女" : "") : "值" + std::to_string(n);
    EXPECT_EQ(ini(kPersonalInfoFile, "pzxx", field.key), value) << field.key;
    ++n;
  }
  const std::string file = g.w.read_file("homer_s.tvrn");
  std::size_t at = 0;
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    const std::size_t next = file.find(std::string(field.key) + "=", at);
    ASSERT_NE(next, std::string::npos) << field.key;
    at = next;
  }

  open();
  n = 0;
  for (const PersonalInfoField& field : kPersonalInfoFields) {
    const bool combo = field.control.starts_with("组合框");
    EXPECT_EQ(text(field.control), combo ? (n == 2 ? "女" : "") : "值" + std::to_string(n));
    ++n;
  }
}

TEST_F(ConfigWindowTest, UntouchedSexBoxesStoreEmptyValuesAndAStoredOneKeepsIt) {
  start();
  g.w.put_file("element\\stkfl.tvr", "");
  open();
  EXPECT_EQ(text("组合框1"), "");
  EXPECT_EQ(g.w.gui.get(kConfigWindow, "组合框1", rt::Prop::Selection).to_int(), -1);
  auto save = [this] {
    g.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, "p");
    g.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, "p");
    g.w.gui.set_text(kConfigWindow, "编辑框7", "张三");
    ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kSaveButton));
    ASSERT_FALSE(g.w.gui.is_loaded(kConfigWindow));
  };
  save();
  EXPECT_EQ(ini(kPersonalInfoFile, "pzxx", "家长性别"), "");
  EXPECT_EQ(ini(kPersonalInfoFile, "pzxx", "孩子性别"), "");
  // A stored value opens in its box and a later save, for another password, keeps it.
  rt::ini_write(*g.w.files, *g.w.system_text, g.w.folder() + std::string(kPersonalInfoFile), "pzxx", "孩子性别", "女");
  open();
  EXPECT_EQ(text("组合框2"), "女");
  save();
  EXPECT_EQ(ini(kPersonalInfoFile, "pzxx", "孩子性别"), "女");
  EXPECT_EQ(ini(kPersonalInfoFile, "pzxx", "家长性别"), "");
}

TEST_F(ConfigWindowTest, AFailedDerivationStoresNothingAndSaysSo) {
  testing::FailingCrypto crypto;
  start(&crypto);
  const std::string before = stored_password();
  open();
  ASSERT_TRUE(g.w.gui.select_tab(kConfigWindow, "选择夹1", 1));
  ASSERT_TRUE(g.w.gui.type_text(kConfigWindow, cfg::kParentNameBox, "张三"));
  ASSERT_TRUE(g.w.gui.select_tab(kConfigWindow, "选择夹1", 0));
  ASSERT_TRUE(g.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, "abc"));
  ASSERT_TRUE(g.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, "abc"));
  for (const bool random : {true, false}) {
    crypto.fail_random = random;
    crypto.fail_derivation = !random;
    const std::size_t mark = g.mark();
    ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kSaveButton));
    EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{"密码保存失败，请重试。"});
    EXPECT_EQ(stored_password(), before);
    EXPECT_FALSE(g.w.registry.exists(kPasswordKey, kMuluValue));
    EXPECT_FALSE(g.w.has_file("element\\skpber.tvr"));
    EXPECT_FALSE(g.w.has_file("homer_s.tvrn"));
    EXPECT_TRUE(g.w.gui.is_loaded(kConfigWindow));
    EXPECT_EQ(text(cfg::kPasswordBox), "abc");
  }
}

TEST_F(ConfigWindowTest, ExitButtonClosesWithoutStoring) {
  start();
  open();
  g.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, "abc");
  g.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, "abc");
  ASSERT_TRUE(g.w.gui.click(kConfigWindow, cfg::kCloseButton));
  EXPECT_FALSE(g.w.gui.is_loaded(kConfigWindow));
  EXPECT_TRUE(check_operation_password(*g.w.crypto, stored_password(), "old"));
}

// Fills the window as a parent who saves does: the same password twice and a name.
void fill_for_saving(GuardWorld& w, std::string_view password) {
  ASSERT_TRUE(w.w.gui.select_tab(kConfigWindow, "选择夹1", 1));
  ASSERT_TRUE(w.w.gui.type_text(kConfigWindow, cfg::kParentNameBox, "张三"));
  ASSERT_TRUE(w.w.gui.select_tab(kConfigWindow, "选择夹1", 0));
  ASSERT_TRUE(w.w.gui.type_text(kConfigWindow, cfg::kPasswordBox, password));
  ASSERT_TRUE(w.w.gui.type_text(kConfigWindow, cfg::kPasswordRepeatBox, password));
}

// Every write of the save is checked: the parent is never told "saved" for a password or
// settings that were not stored, and a store that refused keeps what it held.
TEST(ConfigSaveFaultTest, AWriteThatFailsIsNeverShownAsSaved) {
  const struct {
    const char* why;
    bool registry_refuses;
    bool registry_unreadable;
    const char* unwritable;  // a settings file whose write fails
    const char* unreadable;  // a settings file that cannot be read first
    const char* message;
    bool password_stored;
  } cases[] = {
      {"registry refuses writes", true, false, "", "", kPasswordNotSaved, false},
      {"registry store damaged", false, true, "", "", kPasswordNotSaved, false},
      {"saved flag not written", false, false, "skpber.tvr", "", kConfigurationNotSaved, true},
      {"personal information not written", false, false, "homer_s.tvrn", "", kConfigurationNotSaved, true},
      {"personal information unreadable", false, false, "", "homer_s.tvrn", kConfigurationNotSaved, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    GuardWorld w;
    testing::FaultyFiles files(*w.w.files);
    w.configure("old");
    w.start(nullptr, &files);
    w.w.put_file("element\\stkfl.tvr", "");
    w.w.put_file("homer_s.tvrn", "[pzxx]\r\n家长姓名=李四\r\n");
    ASSERT_TRUE(w.w.gui.load_window(forms::config_window(), false));
    fill_for_saving(w, "new");
    files.unwritable = c.unwritable;
    files.unreadable = c.unreadable;
    w.w.registry.set_changes_fail(c.registry_refuses);
    w.w.registry.set_unreadable(c.registry_unreadable);
    const std::size_t mark = w.mark();
    ASSERT_TRUE(w.w.gui.click(kConfigWindow, cfg::kSaveButton));
    w.w.registry.set_unreadable(false);

    EXPECT_EQ(w.messages_since(mark), std::vector<std::string>{c.message});
    const std::string use = w.w.registry.read(kPasswordKey, kPasswordValue);
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, "new"), c.password_stored);
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, "old"), !c.password_stored);
    EXPECT_EQ(w.w.read_file("homer_s.tvrn"), "[pzxx]\r\n家长姓名=李四\r\n");
    // The window stays open with what was typed, and the main window stays hidden.
    EXPECT_TRUE(w.w.gui.is_loaded(kConfigWindow));
    EXPECT_EQ(w.text(kConfigWindow, cfg::kPasswordBox), "new");
    EXPECT_FALSE(w.w.gui.get(forms::kMainWindow, {}, rt::Prop::Visible).to_bool());
  }
}

TEST(ConfigSaveFaultTest, ASliderOrBoxSettingThatIsNotStoredIsTold) {
  for (const bool unreadable : {true, false}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "unwritable");
    GuardWorld w;
    testing::FaultyFiles files(*w.w.files);
    w.configure();
    w.start(nullptr, &files);
    const std::string stored = "[hk]\r\nqd=2500\r\n[quoldar]\r\nSQ=0\r\n; the parent's note\r\n";
    w.w.put_file("element\\stkfl.tvr", stored);
    ASSERT_TRUE(w.w.gui.load_window(forms::config_window(), false));
    (unreadable ? files.unreadable : files.unwritable) = "stkfl.tvr";
    std::size_t mark = w.mark();
    ASSERT_TRUE(w.w.gui.move_slider(kConfigWindow, cfg::kStrengthSlider, 10));
    EXPECT_EQ(w.messages_since(mark), std::vector<std::string>{kSettingNotSaved});
    mark = w.mark();
    ASSERT_TRUE(w.w.gui.click(kConfigWindow, cfg::kAdultContentBox));
    EXPECT_EQ(w.messages_since(mark), std::vector<std::string>{kSettingNotSaved});
    EXPECT_EQ(w.w.read_file("element\\stkfl.tvr"), stored);
  }
}

// On Windows a character that code page 936 lacks reaches the program as "?": saved, a
// password of Hangul would be a password of question marks.
TEST(ConfigSaveFaultTest, APasswordBeyondCodePage936IsRefused) {
  const struct {
    bool password_fits, repeat_fits;
    const char* message;
  } cases[] = {
      {false, false, kPasswordBeyondCodePage},
      {true, false, kPasswordBeyondCodePage},
      {false, true, kPasswordBeyondCodePage},
      {true, true, "修改配置成功，信息已经提交！"},  // "????" typed as question marks
  };
  for (const auto& c : cases) {
    GuardWorld w;
    w.configure("old");
    w.start();
    w.w.put_file("element\\stkfl.tvr", "");
    ASSERT_TRUE(w.w.gui.load_window(forms::config_window(), false));
    fill_for_saving(w, "????");
    if (!c.password_fits) w.w.gui.type_text_beyond_code_page(kConfigWindow, cfg::kPasswordBox, "????");
    if (!c.repeat_fits) w.w.gui.type_text_beyond_code_page(kConfigWindow, cfg::kPasswordRepeatBox, "????");
    const std::size_t mark = w.mark();
    ASSERT_TRUE(w.w.gui.click(kConfigWindow, cfg::kSaveButton));
    EXPECT_EQ(w.messages_since(mark), std::vector<std::string>{c.message});
    const bool saved = c.password_fits && c.repeat_fits;
    const std::string use = w.w.registry.read(kPasswordKey, kPasswordValue);
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, "????"), saved);
    EXPECT_EQ(check_operation_password(*w.w.crypto, use, "old"), !saved);
    EXPECT_EQ(w.w.gui.is_loaded(kConfigWindow), !saved);
  }
}

}  // namespace
}  // namespace tav
