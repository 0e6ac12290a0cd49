// The members that an element of a headless page answers by name: markup and text reads
// and writes, addresses, style, collections, frames, and the methods a user's actions
// and scripts reach (click, focus, fireEvent, submit).
#include "platform/headless/html/html_collection.h"
#include "platform/headless/html/html_document.h"
#include "platform/headless/html/html_node_state.h"
#include "platform/headless/html/html_parse.h"
#include "platform/headless/html/html_text.h"
#include "platform/headless/html/html_url.h"

namespace hl {

using html::Answer;

namespace {

bool one_of(std::string_view tag, std::initializer_list<std::string_view> tags) {
  for (std::string_view t : tags) {
    if (t == tag) return true;
  }
  return false;
}

bool has_href(const HtmlNode& e) { return e.space() == html::Namespace::html && one_of(e.tag(), {"a", "area", "link", "base"}); }

bool has_src(const HtmlNode& e) {
  return e.space() == html::Namespace::html &&
         one_of(e.tag(), {"img", "input", "frame", "iframe", "script", "embed", "source", "audio", "video", "track"});
}

// Members that no write may change.
bool is_read_only(const std::string& name) {
  return one_of(name, {"tagname", "nodename", "style", "all", "options", "length", "contentwindow", "form",
                       "children", "parentelement"});
}

}  // namespace

std::string HtmlNode::address_of(std::string_view attribute) const {
  const std::string* value = attr(attribute);
  if (value == nullptr) return {};
  const std::shared_ptr<HtmlDocument> owner = document();
  return owner ? html::resolve_address(owner->base_address(), *value) : *value;
}

rt::Variant HtmlNode::default_value() {
  if (!is("a") && !is("area")) return {};
  return rt::Variant(html::core_text(address_of("href")));
}

Answer HtmlNode::answer(const std::string& member, const std::vector<rt::Variant>& args) {
  if (!is_element()) {
    if (member == "data" || member == "nodevalue") return Answer::of(html::core_text(m_name));
    return Answer::missing();
  }
  Answer method = call_method(member, args);
  if (method.ok) return method;
  return read(member);
}

Answer HtmlNode::read(const std::string& name) {
  if (name == "tagname" || name == "nodename") {
    return Answer::of(m_ns == html::Namespace::html ? html::upper(m_name) : m_name);
  }
  if (name == "classname") return Answer::of(attribute("class"));
  if (name == "id" || name == "name" || name == "title" || name == "lang" || name == "dir") {
    return Answer::of(attribute(name));
  }
  if (name == "innerhtml") return Answer::of(inner_html());
  if (name == "outerhtml") {
    // The page's own root is read by the page scan on every tick: its markup is kept.
    const std::shared_ptr<HtmlDocument> owner = document();
    if (owner && owner->root().get() == this) return Answer::of(owner->root_markup());
    return Answer::of(outer_html());
  }
  if (name == "innertext" || name == "outertext") return Answer::of(inner_text());
  if (name == "textcontent") return Answer::of(html::core_text(text_content_u8()));
  if (name == "style") {
    State& s = state();
    if (!s.style) s.style = std::make_shared<html::Style>(weak_from_this());
    return Answer::of(rt::Object(s.style));
  }
  if (name == "all") return Answer::of(html::Collection::below(shared_from_this(), [](const HtmlNode&) { return true; }));
  if (name == "href" && has_href(*this)) return Answer::of(html::core_text(address_of("href")));
  if (name == "src" && has_src(*this)) return Answer::of(html::core_text(address_of("src")));
  if (name == "contentwindow") {
    if (auto window = frame_window()) return Answer::of(rt::Object(window));
  }
  Answer control = read_control(name);
  if (control.ok) return control;
  // Every attribute is also a property of the element, as the control's expando
  // properties make it.
  if (const std::string* value = attr(name)) return Answer::of(html::core_text(*value));
  return Answer::missing();
}

Answer HtmlNode::call_method(const std::string& name, const std::vector<rt::Variant>& args) {
  if (name == "click") {
    click();
    return Answer::done();
  }
  if (name == "focus" || name == "blur") {
    if (name == "focus") ++state().focuses;
    return Answer::done();
  }
  if (name == "fireevent") {
    if (args.empty()) return Answer::of(false);
    state().fired.push_back({args[0].to_text(), args.size() > 1 ? args[1] : rt::Variant()});
    return Answer::of(true);  // no handler of the page cancelled the event
  }
  if (name == "submit" && is("form")) {
    if (!submit()) return Answer::missing();
    return Answer::done();
  }
  if (name == "getattribute" && !args.empty()) {
    const std::string* value = attr(html::page_text(args[0].to_text()));
    return Answer::of(value == nullptr ? rt::Variant(rt::Null{}) : rt::Variant(html::core_text(*value)));
  }
  if (name == "setattribute" && args.size() >= 2) {
    set_attr(html::page_text(args[0].to_text()), html::page_text(args[1].to_text()));
    return Answer::done();
  }
  if (name == "removeattribute" && !args.empty()) {
    const bool had = attr(html::page_text(args[0].to_text())) != nullptr;
    remove_attr(html::page_text(args[0].to_text()));
    return Answer::of(had);
  }
  return Answer::missing();
}

bool HtmlNode::write(const std::string& member, const rt::Variant& value) {
  return is_element() && write_member(member, value);
}

bool HtmlNode::write_member(const std::string& name, const rt::Variant& value) {
  const std::string text = html::page_text(value.to_text());
  if (name == "innerhtml" || name == "innertext" || name == "textcontent") {
    // Elements that take no content refuse it, as a browser's input or br does.
    if (html::is_void(*this)) return false;
    if (name == "innerhtml") {
      replace_children(html::parse_fragment(text, m_name, m_ns, m_tree));
    } else {
      std::vector<Ptr> nodes;
      if (!text.empty()) nodes.push_back(make(Kind::text, text, html::Namespace::html, m_tree));
      replace_children(std::move(nodes));
    }
    return true;
  }
  if (name == "outerhtml") {
    // An element outside the page, or the root, has no parent to take its place.
    if (m_parent == nullptr) return false;
    return replace_with(html::parse_fragment(text, m_parent->tag(), m_parent->space(), m_tree));
  }
  if (name == "outertext") {
    if (m_parent == nullptr) return false;
    return replace_with({make(Kind::text, text, html::Namespace::html, m_tree)});
  }
  if (const std::optional<bool> control = write_control(name, value)) return *control;
  if (is_read_only(name)) return false;
  set_attr(name == "classname" ? "class" : name, text);
  return true;
}

// What a user's click does: the element sees it, a link sends the window to its address,
// a check box or radio button is ticked, and a submit button submits its form.
void HtmlNode::click() {
  ++state().clicks;
  if ((is("a") || is("area")) && attr("href") != nullptr) {
    const std::string target = address_of("href");
    if (html::lower(target).starts_with("javascript:")) return;
    if (const std::shared_ptr<HtmlDocument> owner = document()) owner->window().go_to(target);
    return;
  }
  if (is("input")) {
    const std::string type = input_type();
    if (type == "checkbox") set_checked(!checked());
    if (type == "radio") set_checked(true);
    if (type != "submit" && type != "image") return;
  } else if (!is("button") || html::lower(attribute("type")) == "reset" || html::lower(attribute("type")) == "button") {
    return;
  }
  if (HtmlNode* form = form_owner()) form->submit();
}

bool HtmlNode::submit() {
  State& s = state();
  if (s.refuses_submits) return false;
  ++s.submits;
  return true;
}

std::shared_ptr<html::FrameWindow> HtmlNode::frame_window() {
  if (!is("frame") && !is("iframe")) return nullptr;
  State& s = state();
  if (!s.frame_window) s.frame_window = std::make_shared<html::FrameWindow>(weak_from_this());
  return s.frame_window;
}

std::string HtmlNode::style(std::string_view property) const {
  return html::core_text(html::Style::value_of(*this, property));
}

}  // namespace hl
