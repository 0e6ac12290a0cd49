#include "app/sample_desktop.h"

#include "platform/headless/html/html_browser.h"
#include "platform/posix/code_page_posix.h"
#include "runtime/text.h"

namespace app {
namespace {

constexpr std::string_view kBlank = " \t\r";

std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlank);
  return s.substr(first, last - first + 1);
}

// The address of a first line "<!-- address: ... -->", or nothing.
std::optional<std::string_view> address_line(std::string_view line) {
  line = trim(line);
  constexpr std::string_view kOpen = "<!--", kClose = "-->", kName = "address:";
  if (!line.starts_with(kOpen) || !line.ends_with(kClose)) return std::nullopt;
  std::string_view inner = trim(line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size()));
  if (!inner.starts_with(kName)) return std::nullopt;
  inner = trim(inner.substr(kName.size()));
  if (inner.empty()) return std::nullopt;
  return inner;
}

// The path as Linux names it, for the report; the core's own text when it does not
// convert.
std::string shown_path(std::string_view cp936_path) {
  if (const auto native = px::native_path(cp936_path)) {
    return px::cp936_from_utf8(*native).value_or(std::string(cp936_path));
  }
  return std::string(cp936_path);
}

}  // namespace

PageSource read_page_source(std::string_view text, std::string_view file_name) {
  const std::size_t end = text.find('\n');
  const std::string_view first = text.substr(0, end);
  if (const auto address = address_line(first)) {
    const std::string_view rest = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return {std::string(rest), std::string(*address)};
  }
  return {std::string(text), "http://localhost/" + std::string(file_name)};
}

std::vector<SamplePage> put_sample_pages(const rt::FileSystem& files, hl::DesktopHeadless& desktop,
                                         std::string_view program_folder) {
  const std::string folder = std::string(program_folder) + "\\desktop";
  std::vector<SamplePage> pages;
  for (const auto& entry : files.find_files(folder, "*.html")) {
    if (entry.is_folder) continue;
    const rt::Bytes raw = files.read_all(folder + "\\" + entry.name);
    // The files are written on Linux in UTF-8; the guard reads pages in code page 936,
    // as the browser hands them over on Windows.
    const std::string text = px::cp936_from_utf8(raw).value_or(raw);
    const PageSource source = read_page_source(text, entry.name);
    pages.push_back({entry.name, hl::add_browser(desktop, source.markup, source.address).document});
  }
  return pages;
}

std::string write_run_report(rt::FileSystem& files, std::string_view program_folder,
                             std::string_view block_log, const std::vector<SamplePage>& pages) {
  std::string report = "Block log:\n";
  // The log's lines end in "\r\n" as on Windows; the terminal wants "\n".
  report += block_log.empty() ? std::string("(empty)\n") : rt::replace_text(block_log, "\r\n", "\n");
  if (!report.ends_with("\n")) report += "\n";
  report += "Rewritten pages:\n";
  const std::string folder = std::string(program_folder) + "\\rewritten";
  bool any = false;
  for (const SamplePage& page : pages) {
    if (!page.document || page.document->rewrites() == 0) continue;
    files.create_folder(folder);
    const std::string path = folder + "\\" + page.file_name;
    if (!files.write_file(path, page.document->source())) continue;
    report += shown_path(path) + "\n";
    any = true;
  }
  if (!any) report += "(none)\n";
  return report;
}

}  // namespace app
