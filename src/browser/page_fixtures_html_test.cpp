// The page-document operations against pages written the way real sites write them: a
// news portal, a shop's checkout and a forum in frames (in browser/pages). Each page is
// shown by a headless browser window and attached through it, as the page scan attaches.
#include <gtest/gtest.h>

#include "browser/page_document.h"
#include "browser/page_test_fixture.h"

namespace tav {
namespace {

class PageFixturesTest : public testing::PageFixture {
 protected:
  PageDocument news() { return attached(testing::fixture_page("news_portal.html"), "http://www.news.example/index.html"); }
  PageDocument shop() { return attached(testing::fixture_page("shop_checkout.html"), "https://shop.example/cart/checkout.html"); }
  PageDocument forum() { return attached(testing::fixture_page("forum_frames.html"), "http://bbs.example.com/index.html"); }
};

TEST_F(PageFixturesTest, ANewsPortalsLinksAreFoundByTextPositionAndAbsoluteAddress) {
  PageDocument page = news();
  EXPECT_EQ(page.read_property("title"), "新闻中心 — 今日要闻");
  // The items of the menu end one another, so each link keeps its own text.
  EXPECT_TRUE(page.click_link("体育", 3, true));
  EXPECT_TRUE(page.click_link("财经 & 股票", 3, true)) << "entities are decoded";
  EXPECT_TRUE(page.click_link("http://www.news.example/stock/?code=000001&day=1", 4, true));
  EXPECT_TRUE(page.click_link("9", 2));  // the logo, five menu links, two in the text and the footer's
  EXPECT_FALSE(page.click_link("10", 2));
  EXPECT_TRUE(page.click_link("更多", 3));  // a script link: clicked, but it goes nowhere
  EXPECT_EQ(dom->window().navigations(),
            (std::vector<std::string>{"http://www.news.example/sport/", "http://www.news.example/finance/index.html",
                                      "http://www.news.example/stock/?code=000001&day=1",
                                      "mailto:editor@news.example"}));
}

TEST_F(PageFixturesTest, ANewsPortalsScriptsCommentsAndEntitiesLeaveItsTreeWhole) {
  PageDocument page = news();
  // The "</div>" in the head's script and the bare "<!-->" close nothing: the page goes
  // on to its footer.
  EXPECT_NE(PageDocument::get_inner_text(page.find_element("main", 0)).find("股市收盘"), std::string::npos);
  EXPECT_NE(PageDocument::get_inner_text(page.find_element("foot", 0)).find("版权所有"), std::string::npos);
  EXPECT_EQ(page.get_elements_by_tag("script").get("length").to_int(), 2);
  EXPECT_TRUE(page.find_element("w", 0).empty()) << "a script's markup is text, never elements";
  const std::string markup = page.read_property("outerHTML");
  EXPECT_NE(markup.find("明天&lt;晴&gt;，气温 5°C"), std::string::npos);
  EXPECT_NE(markup.find("return a<b?\"</div>\":'<p>'"), std::string::npos) << "a script is written as it is";

  EXPECT_EQ(page.get_element_value("q", 0), "请输入关键词");
  const SelectBox range = page.get_select_box("RANGE", 0);
  EXPECT_EQ(range.option_count(), 3);
  EXPECT_EQ(range.get_option_text(2), "新闻");
  EXPECT_EQ(range.get_selected_index(), 1);

  EXPECT_EQ(page.frame_count(), 1);
  EXPECT_EQ(page.get_frame_element("ad", 0).get("src").to_text(), "http://www.news.example/ads/banner.html");
  // The search form's picture button submits it.
  EXPECT_TRUE(page.click_input_button("http://www.news.example/img/go.png", 4, true));
  EXPECT_EQ(element("search").submits(), 1);
}

TEST_F(PageFixturesTest, AShopsFormsKeepTheirRadioGroupsValuesAndSubmissionsApart) {
  PageDocument page = shop();
  // Both forms use the name "remember": ticking in one leaves the other alone.
  NamedElementGroup remember = page.get_named_group("remember");
  ASSERT_EQ(remember.count(), 4);
  EXPECT_TRUE(remember.is_ticked(1));
  EXPECT_TRUE(remember.is_ticked(4));
  remember.tick(3);
  EXPECT_TRUE(remember.is_ticked(1));
  EXPECT_TRUE(remember.is_ticked(3));
  EXPECT_FALSE(remember.is_ticked(4));
  EXPECT_EQ(remember.value_of(3), "fast");

  EXPECT_TRUE(page.set_element_value("user", 0, "张三"));
  EXPECT_EQ(page.get_element_value("user", 0), "张三");
  EXPECT_TRUE(page.set_element_value("pay", 0, "card"));
  EXPECT_EQ(page.get_select_box("pay", 0).get_selected_index(), 1);
  EXPECT_EQ(page.get_select_box("1", 2).element().get("id").to_text(), "pay");
  EXPECT_EQ(page.get_element_value("note", 0), "请在<b>周末</b>送货");

  // Button-like inputs in page order: the login's submit, the order's picture button,
  // "返回" and "重填".
  EXPECT_TRUE(page.click_input_button("3", 2));
  EXPECT_EQ(clicked(), "back");
  EXPECT_TRUE(page.click_input_button("https://shop.example/img/buttons/submit.png", 4, true));
  EXPECT_EQ(element("order").submits(), 1);

  element("login").refuse_submits_for_testing();
  EXPECT_FALSE(page.submit_form("login", 0)) << "a refused submission is reported";
  EXPECT_TRUE(page.submit_form("2", 2));
  EXPECT_EQ(element("order").submits(), 2);
  EXPECT_EQ(element("login").submits(), 0);
}

TEST_F(PageFixturesTest, AForumInFramesIsReachedFrameByFrame) {
  PageDocument page = forum();
  EXPECT_EQ(page.frame_count(), 3);
  // Addresses resolve against the page's base element; entities in them are decoded.
  EXPECT_EQ(page.get_frame_element("MAIN", 0).get("src").to_text(), "http://bbs.example.com/forum/list.php?fid=3&page=1");
  EXPECT_EQ(page.get_frame_element("2", 2).get("id").to_text(), "topbar");
  EXPECT_EQ(page.get_frame_element("2", 2).get("src").to_text(), "http://bbs.example.com/top.html");
  EXPECT_TRUE(page.get_frame("menu", 1).empty()) << "a frame's window has no id";
  EXPECT_EQ(page.get_frame("Menu", 0).get("name").to_text(), "Menu");
  // A browser that shows frames shows nothing of the page's own text.
  EXPECT_EQ(page.read_property("innerText"), "");
  EXPECT_EQ(PageDocument::get_inner_text(page.find_element("content", 0)), "");
}

}  // namespace
}  // namespace tav
