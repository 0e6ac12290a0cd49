// Pages for a run of the guard on the headless desktop of Linux. Every "*.html" file of
// the program folder's "desktop" folder becomes a simulated Internet Explorer window
// before start-up; after the run, the pages that the guard rewrote are written out and a
// report of the block log and those files is made.
//
// A page file is UTF-8. Its address is given by a first line of the form
//   <!-- address: http://www.example.com/page.html -->
// which is not part of the page's markup; a file without one is shown at
// "http://localhost/<file name>".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/desktop_headless.h"
#include "platform/headless/html/html_document.h"
#include "runtime/services.h"

namespace app {

struct PageSource {
  std::string markup;   // code page 936
  std::string address;  // code page 936
};

// Splits a page file's text (already code page 936) into its address line and markup.
PageSource read_page_source(std::string_view text, std::string_view file_name);

struct SamplePage {
  std::string file_name;  // code page 936, no folder
  std::shared_ptr<hl::HtmlDocument> document;
};

// Puts one browser window on the desktop for each page file, in the order the folder
// lists them. A file whose text is not UTF-8 is taken as code page 936 bytes.
std::vector<SamplePage> put_sample_pages(const rt::FileSystem& files, hl::DesktopHeadless& desktop,
                                         std::string_view program_folder);

// Writes each rewritten page to "rewritten\<file name>" in the program folder (the markup
// it was last written with) and answers the report, in code page 936: the block
// log, then the path of each file written.
std::string write_run_report(rt::FileSystem& files, std::string_view program_folder,
                             std::string_view block_log, const std::vector<SamplePage>& pages);

}  // namespace app
