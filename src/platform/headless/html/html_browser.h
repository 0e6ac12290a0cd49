// Headless browser windows that show parsed pages.
#pragma once

#include <memory>
#include <string_view>

#include "platform/headless/desktop_headless.h"
#include "platform/headless/html/html_document.h"

namespace hl {

struct BrowserPage {
  rt::WindowHandle frame = 0;
  std::shared_ptr<HtmlDocument> document;
};

// Puts a browser window on the desktop showing the page of the markup at the address
// (both code page 936); its caption is the page's title, or the address without one.
BrowserPage add_browser(DesktopHeadless& desktop, std::string_view markup, std::string_view address);

}  // namespace hl
