#include "tools/report_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shell/guard_world_test.h"

namespace tav {
namespace {

using forms::kMainWindow;
using forms::kReportSiteWindow;
using testing::GuardWorld;

constexpr std::uint32_t kReportMenu = 637618539;  // "上报非法网站"
constexpr char kSent[] = "样本文件上报成功，谢谢支持。";

struct Typed {
  std::string address, description, name, phone, email;
};

class ReportSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.configure();  // locked with a password: the report needs none
    g.start();
  }

  // Chooses the menu and runs the action while the window is open; answers whether it
  // opened.
  bool with_window(const std::function<void()>& act) {
    bool opened = false;
    g.w.gui.on_modal([&](std::string_view form) {
      if (form != kReportSiteWindow) return;
      opened = true;
      act();
    });
    EXPECT_TRUE(g.w.gui.choose_menu_item(kMainWindow, kReportMenu));
    return opened;
  }
  void type(const Typed& t) {
    g.w.gui.type_text(kReportSiteWindow, report::kAddressBox, t.address);
    g.w.gui.type_text(kReportSiteWindow, report::kDescriptionBox, t.description);
    g.w.gui.type_text(kReportSiteWindow, report::kNameBox, t.name);
    g.w.gui.type_text(kReportSiteWindow, report::kPhoneBox, t.phone);
    g.w.gui.type_text(kReportSiteWindow, report::kEmailBox, t.email);
  }
  // The addresses that ReportSiteWindow's views were sent to, in order.
  std::vector<std::string> reports_sent() const {
    std::vector<std::string> out;
    for (const auto& nav : g.w.gui.navigations()) {
      if (nav.form == kReportSiteWindow) out.push_back(nav.address);
    }
    return out;
  }
  // Fills the boxes and presses "上报"; answers the addresses navigated to.
  std::vector<std::string> report(const Typed& t) {
    const std::size_t before = reports_sent().size();
    EXPECT_TRUE(with_window([&] {
      type(t);
      g.w.gui.click(kReportSiteWindow, report::kSubmitButton);
    }));
    const auto all = reports_sent();
    return {all.begin() + static_cast<long>(before), all.end()};
  }

  GuardWorld g;
};

TEST_F(ReportSiteTest, EachRequiredBoxLeftEmptyGivesItsMessageAndSendsNothing) {
  const struct {
    Typed typed;
    const char* message;
  } cases[] = {
      {{"", "", "", "", ""}, "请填写相关描述！"},
      {{"", "描述", "张三", "123", "a@b.example"}, "请填写相关描述！"},
      {{"bad.example", "", "", "", ""}, "请填写真实姓名！"},
      {{"bad.example", "描述", "张三", "123", ""}, "请填写个人邮箱！"},
  };
  for (const auto& c : cases) {
    const std::size_t mark = g.mark();
    bool still_open = false;
    Typed kept;
    EXPECT_TRUE(with_window([&] {
      type(c.typed);
      g.w.gui.click(kReportSiteWindow, report::kSubmitButton);
      still_open = g.w.gui.is_loaded(kReportSiteWindow);
      kept.address = g.text(kReportSiteWindow, report::kAddressBox);
      kept.email = g.text(kReportSiteWindow, report::kEmailBox);
    }));
    EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{c.message}) << c.message;
    EXPECT_TRUE(still_open);
    EXPECT_EQ(kept.address, c.typed.address);
    EXPECT_EQ(kept.email, c.typed.email);
  }
  EXPECT_TRUE(reports_sent().empty());
  EXPECT_TRUE(g.app->report_site.local_ip_list.empty());
}

TEST_F(ReportSiteTest, AReportNavigatesTheHiddenViewWaitsAndCloses) {
  g.w.services.settings.maker_web_host = "reports.example";
  g.w.network.set_local_ipv4({"10.0.0.1", "192.168.1.20"});
  std::uint64_t told_at = 0;
  bool open_when_told = false;
  g.w.gui.on_message_box([&](const hl::MessageBoxRecord&) {
    told_at = g.w.clock.milliseconds();
    open_when_told = g.w.gui.is_loaded(kReportSiteWindow);
    return rt::kIdOk;
  });
  const std::uint64_t start = g.w.clock.milliseconds();
  const std::size_t mark = g.mark();
  const auto sent = report({"bad.example", "", "张三", "", "a@b.example"});
  ASSERT_EQ(sent.size(), 1u);
  // Description and phone may be empty: their brackets stay empty.
  EXPECT_EQ(sent[0],
            "http://reports.example/tavrin/sx.asp?msg=收到举报信息  地址为：[bad.example] 描述：[]  "
            "真实姓名：[%D5%C5%C8%FD]联系电话：[]电子邮箱为：[a%40b.example]IP地址是：192.168.1.20");
  const auto& nav = g.w.gui.navigations().back();
  EXPECT_EQ(nav.form, kReportSiteWindow);
  EXPECT_EQ(nav.control, report::kSenderView);
  EXPECT_EQ(g.messages_since(mark), std::vector<std::string>{kSent});
  // The success message comes after the wait, while the window still stands.
  EXPECT_EQ(told_at - start, 3000u);
  EXPECT_TRUE(open_when_told);
  EXPECT_FALSE(g.w.gui.is_loaded(kReportSiteWindow));
  EXPECT_EQ(g.app->report_site.local_ip_list, (std::vector<std::string>{"10.0.0.1", "192.168.1.20"}));
  EXPECT_EQ(g.app->report_site.reporter_ip_address, "192.168.1.20");
}

TEST_F(ReportSiteTest, EveryTypedValueStaysInsideTheOneQueryKey) {
  const std::string nasty = "x&msg=y#z %41 中=";
  const auto sent = report({nasty, nasty, nasty, nasty, nasty});
  ASSERT_EQ(sent.size(), 1u);
  const std::string& address = sent[0];
  const std::string query = address.substr(address.find('?') + 1);
  EXPECT_EQ(query.find('&'), std::string::npos);
  EXPECT_EQ(query.find('#'), std::string::npos);
  EXPECT_EQ(std::count(query.begin(), query.end(), '='), 1);
  EXPECT_EQ(query.rfind("msg=", 0), 0u);
  const std::string encoded = "x%26msg%3Dy%23z%20%2541%20%D6%D0%3D";
  std::size_t count = 0;
  for (std::size_t at = address.find(encoded); at != std::string::npos; at = address.find(encoded, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 5u);
}

TEST_F(ReportSiteTest, WithoutALocalAddressAReportKeepsThePreviousOne) {
  g.w.network.set_local_ipv4({});
  const Typed t{"bad.example", "", "张三", "", "a@b.example"};
  auto sent = report(t);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].ends_with("]IP地址是：")) << sent[0];

  g.w.network.set_local_ipv4({"10.0.0.7"});
  sent = report(t);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].ends_with("]IP地址是：10.0.0.7")) << sent[0];

  g.w.network.set_local_ipv4({});
  sent = report(t);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].ends_with("]IP地址是：10.0.0.7")) << sent[0];
  EXPECT_TRUE(g.app->report_site.local_ip_list.empty());
}

TEST_F(ReportSiteTest, CancelClosesWithoutSending) {
  const std::size_t mark = g.mark();
  bool closed = false;
  EXPECT_TRUE(with_window([&] {
    type({"bad.example", "", "张三", "", "a@b.example"});
    g.w.gui.click(kReportSiteWindow, report::kCancelButton);
    closed = !g.w.gui.is_loaded(kReportSiteWindow);
  }));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(reports_sent().empty());
  EXPECT_TRUE(g.messages_since(mark).empty());
}

TEST_F(ReportSiteTest, TheWindowRefusesToOpenOnlyWhileTheNetworkIsKnownToBeDown) {
  const struct {
    const char* connection_state;
    bool opens;
  } cases[] = {
      {"未连接", true},
      {"网络连接正常", true},
      {"网络连接失败", false},
  };
  for (const auto& c : cases) {
    g.w.gui.set_text(kMainWindow, forms::mw::kConnectionStateLabel, c.connection_state);
    const std::size_t mark = g.mark();
    EXPECT_EQ(with_window([] {}), c.opens) << c.connection_state;
    EXPECT_EQ(g.messages_since(mark), c.opens ? std::vector<std::string>{}
                                              : std::vector<std::string>{"服务器连接失败，请检查网络连接！"});
    EXPECT_FALSE(g.w.gui.is_loaded(kReportSiteWindow));
  }
  EXPECT_TRUE(reports_sent().empty());
}

}  // namespace
}  // namespace tav
