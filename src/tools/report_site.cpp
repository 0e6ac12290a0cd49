#include "tools/report_site.h"

#include "forms/forms.h"
#include "runtime/gui.h"
#include "runtime/url_escape.h"
#include "shell/app.h"
#include "shell/tray_icon.h"

namespace tav {
namespace {

using forms::kReportSiteWindow;

// The connection state that the network check leaves in MainWindow while the network
// cannot be reached.
constexpr char kOffline[] = "网络连接失败";

std::string box_text(const App& app, std::string_view box) { return app.gui.text(kReportSiteWindow, box); }

// The message of the first required box that is empty, or nothing. The address box's
// message asks for the "relevant description" of the site.
const char* missing_field_message(const App& app) {
  if (box_text(app, report::kAddressBox).empty()) return "请填写相关描述！";
  if (box_text(app, report::kNameBox).empty()) return "请填写真实姓名！";
  if (box_text(app, report::kEmailBox).empty()) return "请填写个人邮箱！";
  return nullptr;
}

void refresh_reporter_ip_address(App& app) {
  ReportSiteState& state = app.report_site;
  state.local_ip_list = app.sv.network.local_ipv4();
  for (const std::string& ip : state.local_ip_list) state.reporter_ip_address = ip;
}

}  // namespace

std::string site_report_address(std::string_view host, const SiteReport& r) {
  using rt::percent_encode;
  std::string out = "http://" + std::string(host) + "/tavrin/sx.asp?msg=";
  out += "收到举报信息  地址为：[" + percent_encode(r.address);
  out += "] 描述：[" + percent_encode(r.description);
  out += "]  真实姓名：[" + percent_encode(r.name);
  out += "]联系电话：[" + percent_encode(r.phone);
  out += "]电子邮箱为：[" + percent_encode(r.email);
  out += "]IP地址是：" + percent_encode(r.ip_address);
  return out;
}

void init_report_window(App& app) {
  // The icon that the form stores beside the description box.
  app.gui.set(kReportSiteWindow, report::kPicture, rt::Prop::Picture, rt::Variant(program_icon()));
  // A report made while the network is known to be down could not leave, and would still
  // be answered with the success message: the window does not open then.
  if (app.gui.text(forms::kMainWindow, forms::mw::kConnectionStateLabel) != kOffline) return;
  app.gui.message_box("服务器连接失败，请检查网络连接！");
  app.gui.destroy_window(kReportSiteWindow);
}

void submit_site_report(App& app) {
  if (const char* message = missing_field_message(app)) {
    app.gui.message_box(message);
    return;
  }
  refresh_reporter_ip_address(app);
  const SiteReport report{box_text(app, report::kAddressBox), box_text(app, report::kDescriptionBox),
                          box_text(app, report::kNameBox),    box_text(app, report::kPhoneBox),
                          box_text(app, report::kEmailBox),   app.report_site.reporter_ip_address};
  const std::string address = site_report_address(app.sv.settings.maker_web_host, report);
  app.gui.set(kReportSiteWindow, report::kSenderView, rt::Prop::HtmlAddress, rt::Variant(address));
  // The answer is not read: the wait only lets the request leave before the view goes.
  app.sv.clock.sleep(kReportSendWaitMs);
  app.gui.message_box("样本文件上报成功，谢谢支持。");
  app.gui.destroy_window(kReportSiteWindow);
}

void close_report_window(App& app) { app.gui.destroy_window(kReportSiteWindow); }

}  // namespace tav
