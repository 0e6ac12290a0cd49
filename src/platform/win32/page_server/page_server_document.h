// The page document of the stand-in browser, as COM objects of the tests' own. It answers
// what the page scan reads and writes (documentElement.outerHTML, location, whose
// default value is the address, open/write/close and "rewrites", the number of pages
// written) and, for the page operations, a small fixed page of elements:
//   a#home  href "http://page.example/"       text "首页"
//   a#news  href "http://page.example/news/"  text "新闻中心"
//   a#mail  no href                           text "联系我们"
//   input#q name "q", type "text", value ""
//   input#go name "go", type "submit", value "搜索"
//   form#search name "search";  form#order name "order"
// Document: getElementsByTagName (a, input, form, "*"), links, forms, getElementById,
// getElementsByName. Collections: length, item(index). Elements: tagName, id, name,
// type, value (read and written), href, innerText, click, and "clicks", the number of
// clicks; forms also submit and "submits". Writing a form's "refusesSubmit" true makes
// its submit fail with E_ACCESSDENIED, as a browser refuses a submission that its zone
// forbids.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/test_dispatch_win32.h"

namespace w32::page_server {

struct Page {
  std::wstring markup;
  std::wstring address;
  std::wstring written;
  int rewrites = 0;
};

// The HTML document interface's id, {626FC520-A41E-11CF-A731-00A0C9082637}, which the
// document answers and the document window marshals it for.
IID html_document_iid();

// The document over the page; it keeps its elements for as long as it lives.
ComPtr<testing::TestDispatch> make_document(const std::shared_ptr<Page>& page);

}  // namespace w32::page_server
