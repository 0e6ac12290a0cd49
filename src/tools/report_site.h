// ReportSiteWindow: reports an unwanted web site to the maker's server. Every value the
// user typed, and the machine's IP address, goes into the one query key "msg" of a GET,
// percent-encoded; the server's answer is not read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

class App;

// ReportSiteWindow's controls, by role.
namespace report {
inline constexpr char kAddressBox[] = "编辑框1";
inline constexpr char kDescriptionBox[] = "编辑框2";
inline constexpr char kNameBox[] = "编辑框3";
inline constexpr char kPhoneBox[] = "编辑框4";
inline constexpr char kEmailBox[] = "编辑框5";
inline constexpr char kSubmitButton[] = "按钮1";
inline constexpr char kCancelButton[] = "按钮2";
inline constexpr char kSenderView[] = "超文本浏览框1";
inline constexpr char kPicture[] = "图片框1";
}  // namespace report

// The wait after sending, so that the request leaves before the view is destroyed.
inline constexpr int kReportSendWaitMs = 3000;

struct ReportSiteState {
  // The local IP addresses found by the last report.
  std::vector<std::string> local_ip_list;
  // The address the reports of this run carry: the last of that list, or, when the last
  // report found none, the one before.
  std::string reporter_ip_address;
};

// What one report carries.
struct SiteReport {
  std::string address, description, name, phone, email, ip_address;
};

// The address that sends the report to the host.
std::string site_report_address(std::string_view host, const SiteReport& report);

void init_report_window(App& app);
void submit_site_report(App& app);
void close_report_window(App& app);

}  // namespace tav
