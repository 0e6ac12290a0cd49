#include "platform/headless/html/html_browser.h"

namespace hl {

BrowserPage add_browser(DesktopHeadless& desktop, std::string_view markup, std::string_view address) {
  BrowserPage page;
  page.document = HtmlDocument::parse(markup, address);
  const std::string title = page.document->get("title", {}).to_text();
  page.frame = desktop.add_browser_window(title.empty() ? std::string(address) : title, rt::Object(page.document));
  return page;
}

}  // namespace hl
