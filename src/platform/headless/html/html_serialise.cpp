// What a node's markup and text read as: the HTML fragment serialisation algorithm for
// innerHTML and outerHTML, and the rendered text of innerText as the browser lays out
// line breaks. Both walk the tree without recursion.
#include <algorithm>

#include "platform/headless/html/html_node.h"
#include "platform/headless/html/html_text.h"

namespace hl {

namespace {

using html::Namespace;

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool one_of(std::string_view tag, std::initializer_list<std::string_view> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Text inside these elements is written as it is, without character references.
bool holds_raw_text(const HtmlNode* parent) {
  return parent != nullptr && parent->is_element() && parent->space() == Namespace::html &&
         one_of(parent->tag(), {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"});
}

void escape(std::string& out, std::string_view text, bool in_attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (text.substr(i, 2) == kNoBreakSpace) {
      out += "&nbsp;";
      ++i;
    } else if (in_attribute && c == '"') {
      out += "&quot;";
    } else if (!in_attribute && c == '<') {
      out += "&lt;";
    } else if (!in_attribute && c == '>') {
      out += "&gt;";
    } else {
      out.push_back(c);
    }
  }
}

void start_tag(std::string& out, const HtmlNode& element) {
  out += '<';
  out += element.tag();
  for (const HtmlNode::Attribute& a : element.attributes()) {
    out += ' ';
    out += a.name;
    out += "=\"";
    escape(out, a.value, true);
    out += '"';
  }
  out += '>';
}

// Writes one node on entering it; answers whether its children and end tag follow.
bool serialise_entering(std::string& out, const HtmlNode& node) {
  switch (node.kind()) {
    case HtmlNode::Kind::element:
      start_tag(out, node);
      return !html::is_void(node);
    case HtmlNode::Kind::text:
      if (holds_raw_text(node.parent_node())) {
        out += node.data();
      } else {
        escape(out, node.data(), false);
      }
      return false;
    case HtmlNode::Kind::comment:
      out += "<!--";
      out += node.data();
      out += "-->";
      return false;
  }
  return false;
}

void serialise_children(std::string& out, const HtmlNode& node) {
  html::walk_below(
      node, [&](const HtmlNode& n) { return serialise_entering(out, n); },
      [&](const HtmlNode& n) {
        out += "</";
        out += n.tag();
        out += '>';
      });
}

// The rendered text, built piece by piece: runs of white space fold into one space, and
// the line breaks that block boxes ask for fold into the largest count asked, as the
// browser's innerText does; the browser writes its line breaks as "\r\n".
class TextBuilder {
 public:
  void text(std::string_view data, bool preformatted) {
    for (const char c : data) {
      if (!preformatted && html::is_space(c)) {
        m_space = true;
        continue;
      }
      if (preformatted && c == '\n') {
        flush();
        m_out += "\r\n";
        continue;
      }
      if (preformatted && c == '\r') continue;
      flush();
      m_out.push_back(c);
    }
  }
  void hard_break() {
    flush();
    m_out += "\r\n";
  }
  void tab() {
    flush();
    m_out += '\t';
  }
  void breaks(int count) { m_breaks = std::max(m_breaks, count); }
  std::string take() { return std::move(m_out); }

 private:
  // What was asked for before the next visible character.
  void flush() {
    if (m_breaks > 0 && !m_out.empty()) {
      for (int i = 0; i < m_breaks; ++i) m_out += "\r\n";
    } else if (m_space && !m_out.empty() && !m_out.ends_with('\n') && !m_out.ends_with('\t')) {
      m_out += ' ';
    }
    m_breaks = 0;
    m_space = false;
  }

  std::string m_out;
  int m_breaks = 0;
  bool m_space = false;
};

bool is_unrendered(const HtmlNode& element) {
  return element.space() == Namespace::html &&
         one_of(element.tag(), {"head", "script", "style", "noscript", "noframes", "noembed", "iframe", "template",
                                "title", "meta", "link"});
}

int breaks_around(const HtmlNode& element) {
  if (element.space() != Namespace::html) return 0;
  if (element.is("p")) return 2;
  return one_of(element.tag(), {"address", "article", "aside", "blockquote", "center", "dd", "details", "dialog",
                                "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                                "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "legend", "li",
                                "listing", "main", "menu", "nav", "ol", "pre", "section", "summary", "table",
                                "tr", "caption", "option", "ul", "body", "frameset", "plaintext", "xmp"})
             ? 1
             : 0;
}

// Cells of a row are separated by a tab.
bool follows_a_cell(const HtmlNode& cell) {
  const HtmlNode* row = cell.parent_node();
  if (row == nullptr) return false;
  for (const HtmlNode::Ptr& sibling : row->children()) {
    if (sibling.get() == &cell) return false;
    if (sibling->is("td") || sibling->is("th")) return true;
  }
  return false;
}

bool is_preformatted(const HtmlNode& element) {
  return element.space() == Namespace::html && one_of(element.tag(), {"pre", "textarea", "listing", "plaintext", "xmp"});
}

}  // namespace

std::string HtmlNode::inner_html_u8() const {
  std::string out;
  if (is_element() && !html::is_void(*this)) serialise_children(out, *this);
  return out;
}

std::string HtmlNode::outer_html_u8() const {
  std::string out;
  if (!serialise_entering(out, *this)) return out;
  serialise_children(out, *this);
  out += "</";
  out += m_name;
  out += '>';
  return out;
}

std::string HtmlNode::text_content_u8() const {
  if (!is_element()) return m_kind == Kind::text ? m_name : std::string();
  std::string out;
  html::walk_below(*this, [&](const HtmlNode& n) {
    if (n.kind() == Kind::text) out += n.data();
    return n.is_element();
  });
  return out;
}

std::string HtmlNode::inner_text_u8() const {
  if (!is_element()) return m_kind == Kind::text ? m_name : std::string();
  // An element that is not rendered reads as its text content.
  if (is_unrendered(*this)) return text_content_u8();
  TextBuilder builder;
  int preformatted = is_preformatted(*this) ? 1 : 0;
  html::walk_below(
      *this,
      [&](const HtmlNode& n) {
        if (n.kind() == Kind::text) builder.text(n.data(), preformatted > 0);
        if (!n.is_element() || is_unrendered(n)) return false;
        if (n.is("br")) builder.hard_break();
        if ((n.is("td") || n.is("th")) && follows_a_cell(n)) builder.tab();
        builder.breaks(breaks_around(n));
        if (is_preformatted(n)) ++preformatted;
        return true;
      },
      [&](const HtmlNode& n) {
        builder.breaks(breaks_around(n));
        if (is_preformatted(n)) --preformatted;
      });
  return builder.take();
}

}  // namespace hl
