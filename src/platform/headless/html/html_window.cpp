#include "platform/headless/html/html_window.h"

#include "platform/headless/html/html_document.h"
#include "platform/headless/html/html_parse.h"
#include "platform/headless/html/html_text.h"
#include "platform/headless/html/html_url.h"

namespace hl::html {

namespace {

// The selected content of one element. Pasting replaces that content and collapses the
// range, which then holds nothing.
class TextRange : public Object {
 public:
  TextRange(std::weak_ptr<HtmlDocument> document, std::weak_ptr<HtmlNode> element)
      : m_document(std::move(document)), m_element(std::move(element)) {}

 protected:
  Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override {
    const HtmlNode::Ptr element = m_element.lock();
    if (!element) return Answer::missing();
    if (member == "text") return Answer::of(m_collapsed ? std::string() : element->inner_text());
    if (member == "htmltext") return Answer::of(m_collapsed ? std::string() : element->inner_html());
    if (member == "pastehtml" && !args.empty()) {
      element->replace_children(
          parse_fragment(page_text(args[0].to_text()), element->tag(), element->space(), element->tree()));
      m_collapsed = true;
      if (const auto document = m_document.lock()) document->select(nullptr);
      return Answer::done();
    }
    return Answer::missing();
  }

 private:
  std::weak_ptr<HtmlDocument> m_document;
  std::weak_ptr<HtmlNode> m_element;
  bool m_collapsed = false;
};

// The name by which a page script defines the dialog function that a member name calls.
std::string dialog_function(const std::string& lowered) {
  if (lowered == "alert" || lowered == "confirm" || lowered == "prompt") return lowered;
  if (lowered == "showmodaldialog") return "showModalDialog";
  return {};
}

}  // namespace

Popup::Popup() : m_document(HtmlDocument::parse("<html><body></body></html>")) {}

Answer Popup::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  if (member == "document") return Answer::of(rt::Object(m_document));
  if (member == "isopen") return Answer::of(m_shown);
  if (member == "show") {
    if (args.size() < 4) return Answer::missing();
    m_place.clear();
    for (std::size_t i = 0; i < 4; ++i) m_place.push_back(args[i].to_int());
    m_anchor.reset();
    if (args.size() > 4) m_anchor = args[4].to_object();
    m_shown = true;
    return Answer::done();
  }
  if (member == "hide") {
    m_shown = false;
    return Answer::done();
  }
  return Answer::missing();
}

void Window::go_to(std::string_view address) {
  const auto document = m_document.lock();
  const std::string absolute = document ? resolve_address(document->base_address(), address) : std::string(address);
  m_navigations.push_back(core_text(absolute));
}

Answer Window::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  const std::string first = args.empty() ? std::string() : args[0].to_text();
  if (member == "document") {
    if (const auto document = m_document.lock()) return Answer::of(rt::Object(document));
    return Answer::missing();
  }
  if (member == "navigate") {
    go_to(page_text(first));
    return Answer::done();
  }
  if (member == "execscript") {
    const std::string language = args.size() > 1 ? args[1].to_text() : "JScript";
    m_scripts.push_back({first, language});
    run_script(first, language);
    return Answer::done();
  }
  if (const std::string dialog = dialog_function(member); !dialog.empty()) {
    if (!silenced(dialog)) m_dialogs.push_back(dialog + ": " + first);
    return Answer::done();
  }
  if (member == "createpopup") {
    m_popups.push_back(std::make_shared<Popup>());
    return Answer::of(rt::Object(m_popups.back()));
  }
  return Answer::missing();
}

void Window::run_script(const std::string& code, const std::string& language) {
  // The model runs one kind of script: a JScript function that returns at once, which
  // replaces the page function of that name.
  if (!equals_ignoring_case(language, "JScript") && !equals_ignoring_case(language, "JavaScript")) return;
  std::string compact;
  for (const char c : code) {
    if (!is_space(c)) compact.push_back(c);
  }
  constexpr std::string_view kHead = "function";
  constexpr std::string_view kTail = "(){return;}";
  if (compact.size() <= kHead.size() + kTail.size() || !compact.starts_with(kHead) || !compact.ends_with(kTail)) {
    return;
  }
  m_silenced.insert(compact.substr(kHead.size(), compact.size() - kHead.size() - kTail.size()));
}

Answer Selection::answer(const std::string& member, const std::vector<rt::Variant>&) {
  const auto document = m_document.lock();
  if (!document) return Answer::missing();
  if (member == "type") return Answer::of(document->selected() ? "Text" : "None");
  if (member == "createrange") {
    const HtmlNode::Ptr selected = document->selected();
    if (!selected) return Answer::of({});
    return Answer::of(rt::Object(std::make_shared<TextRange>(document, selected)));
  }
  if (member == "empty") {
    document->select(nullptr);
    return Answer::done();
  }
  return Answer::missing();
}

}  // namespace hl::html
