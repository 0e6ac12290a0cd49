// The headless back end's page document: one model for every page that a headless browser
// window shows, built by the HTML5 parser from the page's markup and reached late-bound by
// member name as Internet Explorer's document is. It answers the members that the page
// scan reads and writes and those of every page-document operation alike.
//
// Document: documentElement, body, all, forms, links (a and area elements with an href),
// frames (the windows of the frame and iframe elements), parentWindow, selection,
// location (an object whose default value is the address; href, toString), URL, title,
// getElementById (the first element whose id equals the key exactly),
// getElementsByName, getElementsByTagName ("*" for all), elementFromPoint (the last
// element in document order whose rectangle holds the point), and open, write, writeln
// and close, which replace the page by parsing what was written once it is closed.
// Element: tagName (upper case), id, name, className, title, value, defaultValue, type,
// checked, defaultChecked, selected, text, index, options, selectedIndex, length, form,
// href and src (absolute against the page's address, as a browser reads them), innerHTML,
// innerText, outerHTML, outerText (reads and writes), style, all, contentWindow, and any
// attribute by its name; the methods click, focus, blur, fireEvent, getAttribute,
// setAttribute, removeAttribute and submit (forms only). Writes of other members set an
// attribute, as the control's expando properties do.
// Collections: see html_collection.h. Window, pop-up, selection: see html_window.h.
//
// Form controls keep their state apart from their attributes, as a browser does: a
// written value or checkedness is not seen in outerHTML. Ticking a radio button unticks
// the others of its group: the same name in the same form. Clicking a link sends the
// page's window to the link's address; clicking a check box or radio button ticks it;
// clicking a submit button submits its form.
//
// The page's outerHTML, which the page scan reads on every tick, is serialised once and
// kept until the tree changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/html/html_node.h"
#include "platform/headless/html/html_window.h"

namespace hl {

class HtmlDocument : public html::Object, public std::enable_shared_from_this<HtmlDocument> {
 public:
  // The page of the markup at the address, both code page 936. The address is kept byte
  // for byte.
  static std::shared_ptr<HtmlDocument> parse(std::string_view markup, std::string_view address = {});
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;
  ~HtmlDocument() override;

  // Replaces the page by the markup, at the same address, as a page loaded anew.
  void load(std::string_view markup);
  // The root (html) element; always present, with the head and body the parser made.
  const HtmlNode::Ptr& root() const { return m_root; }
  HtmlNode::Ptr body() const;
  // The root and every element below it, in document order.
  std::vector<HtmlNode::Ptr> elements() const;
  HtmlNode::Ptr element_by_id(std::string_view id) const;
  const std::string& address() const { return m_address; }
  void set_address(std::string address);
  // The markup the page was loaded from or last written with, as "view source" shows it.
  const std::string& source() const { return m_source; }
  // How many times the page was replaced through open, write and close.
  int rewrites() const { return m_rewrites; }
  // Every member called, in order, as the caller spelled it.
  const std::vector<std::string>& calls() const { return m_calls; }
  html::Window& window() { return *m_window; }

  // The whole content of the element becomes the page's selection; nullptr selects
  // nothing, and a page without a selection answers no range.
  void select(const HtmlNode::Ptr& element) { m_selected = element; }
  HtmlNode::Ptr selected() const { return m_selected.lock(); }

  // The model's own interface.
  const std::shared_ptr<html::Tree>& tree() const { return m_tree; }
  // The root's outerHTML in code page 936, kept until the tree changes.
  const std::string& root_markup() const;
  // The address that relative references of the page resolve against (its base element's,
  // else the page's), as a page text.
  const std::string& base_address() const;
  // The root and every element below it, gathered again only after the tree changed.
  const std::vector<HtmlNode*>& all_elements() const;

 protected:
  html::Answer answer(const std::string& member, const std::vector<rt::Variant>& args) override;
  void called(std::string_view member) override;

 private:
  HtmlDocument(std::string address);
  html::Answer call_method(const std::string& name, const std::vector<rt::Variant>& args);
  html::Answer element_from_point(const std::vector<rt::Variant>& args) const;
  std::string title() const;
  void open();
  void close();

  std::shared_ptr<html::Tree> m_tree;
  HtmlNode::Ptr m_root;
  std::string m_address;
  std::string m_source;
  std::shared_ptr<html::Window> m_window;
  std::weak_ptr<HtmlNode> m_selected;
  bool m_open = false;
  std::string m_pending;
  int m_rewrites = 0;
  std::vector<std::string> m_calls;

  mutable std::string m_root_markup;
  mutable std::uint64_t m_root_markup_version = 0;
  mutable bool m_root_markup_known = false;
  mutable std::string m_base_address;
  mutable std::uint64_t m_base_version = 0;
  mutable bool m_base_known = false;
  mutable std::vector<HtmlNode*> m_all;
  mutable std::uint64_t m_all_version = 0;
  mutable bool m_all_known = false;
};

}  // namespace hl
